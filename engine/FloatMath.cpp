// See FloatMath.h. Range reduction by pi/2 in three parts (exact products for
// quarter turns up to about 2^20), then Taylor polynomials on [-pi/4, pi/4];
// the arc tangent is reduced to |t| <= tan(pi/12) first.
#include "engine/FloatMath.h"

#include <cmath>
#include <limits>

namespace eng::fmath {

namespace {

// pi/2 as the sum of three doubles; the first two have their low bits zero so
// that k * part is exact for the k of any angle the game meets.
constexpr double kPio2a = 1.57079632673412561417e+00;
constexpr double kPio2b = 6.07710050630396597660e-11;
constexpr double kPio2c = 2.02226624871116645580e-21;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
constexpr double kPi = 3.14159265358979311600e+00;
constexpr double kPio2 = 1.57079632679489655800e+00;
constexpr double kPio6 = 5.23598775598298815658e-01;
constexpr double kSqrt3 = 1.73205080756887719318e+00;
constexpr double kTanPio12 = 2.67949192431122696e-01;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// sin and cos of r, |r| <= pi/4 (a little more is fine).
double SinPoly(double r) {
    double z = r * r;
    double p = -1.0 / 121645100408832000.0;  // -1/19!
    p = 1.0 / 355687428096000.0 + z * p;     // 1/17!
    p = -1.0 / 1307674368000.0 + z * p;      // -1/15!
    p = 1.0 / 6227020800.0 + z * p;          // 1/13!
    p = -1.0 / 39916800.0 + z * p;
    p = 1.0 / 362880.0 + z * p;
    p = -1.0 / 5040.0 + z * p;
    p = 1.0 / 120.0 + z * p;
    p = -1.0 / 6.0 + z * p;
    return r + r * z * p;
}

double CosPoly(double r) {
    double z = r * r;
    double p = 1.0 / 2432902008176640000.0;  // 1/20!
    p = -1.0 / 6402373705728000.0 + z * p;   // -1/18!
    p = 1.0 / 20922789888000.0 + z * p;      // 1/16!
    p = -1.0 / 87178291200.0 + z * p;        // -1/14!
    p = 1.0 / 479001600.0 + z * p;
    p = -1.0 / 3628800.0 + z * p;
    p = 1.0 / 40320.0 + z * p;
    p = -1.0 / 720.0 + z * p;
    p = 1.0 / 24.0 + z * p;
    p = -0.5 + z * p;
    return 1.0 + z * p;
}

// x = k * pi/2 + r; answers r and the quarter k mod 4.
double Reduce(double x, int& quarter) {
    double k = std::floor(x * kTwoOverPi + 0.5);
    double r = x - k * kPio2a;
    r -= k * kPio2b;
    r -= k * kPio2c;
    double m = std::fmod(k, 4.0);
    if (m < 0) m += 4.0;
    quarter = int(m);
    return r;
}

// atan of 0 <= t <= 1.
double AtanUnit(double t) {
    double offset = 0;
    if (t > kTanPio12) {
        t = (t * kSqrt3 - 1.0) / (t + kSqrt3);
        offset = kPio6;
    }
    double z = t * t;
    double p = 0;
    for (int n = 31; n >= 3; n -= 2) p = ((n / 2) % 2 ? -1.0 : 1.0) / double(n) + z * p;
    return offset + t + t * z * p;
}

}  // namespace

double Sin(double x) {
    if (!std::isfinite(x)) return kNaN;
    if (x == 0) return x;  // keeps the sign of zero
    int q;
    double r = Reduce(x, q);
    switch (q) {
        case 0: return SinPoly(r);
        case 1: return CosPoly(r);
        case 2: return -SinPoly(r);
        default: return -CosPoly(r);
    }
}

double Cos(double x) {
    if (!std::isfinite(x)) return kNaN;
    int q;
    double r = Reduce(x, q);
    switch (q) {
        case 0: return CosPoly(r);
        case 1: return -SinPoly(r);
        case 2: return -CosPoly(r);
        default: return SinPoly(r);
    }
}

double Tan(double x) {
    if (!std::isfinite(x)) return kNaN;
    if (x == 0) return x;
    int q;
    double r = Reduce(x, q);
    double s = SinPoly(r), c = CosPoly(r);
    return (q % 2) ? -c / s : s / c;
}

double Atan(double x) {
    if (std::isnan(x)) return x;
    if (x == 0) return x;
    double a = std::fabs(x);
    double v = a <= 1.0 ? AtanUnit(a) : kPio2 - AtanUnit(1.0 / a);
    return x < 0 ? -v : v;
}

double Atan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return kNaN;
    bool yneg = std::signbit(y), xneg = std::signbit(x);
    double v;
    if (y == 0) {
        v = xneg ? kPi : 0.0;
    } else if (x == 0) {
        v = kPio2;
    } else if (std::isinf(x) || std::isinf(y)) {
        if (std::isinf(x) && std::isinf(y)) v = xneg ? 3 * kPi / 4 : kPi / 4;
        else if (std::isinf(y)) v = kPio2;
        else v = xneg ? kPi : 0.0;
    } else {
        double ax = std::fabs(x), ay = std::fabs(y);
        double a = ay <= ax ? AtanUnit(ay / ax) : kPio2 - AtanUnit(ax / ay);
        v = xneg ? kPi - a : a;
    }
    return yneg ? -v : v;
}

double Acos(double x) {
    if (std::isnan(x) || x > 1 || x < -1) return kNaN;
    return Atan2(std::sqrt((1.0 - x) * (1.0 + x)), x);
}

}  // namespace eng::fmath
