// The trigonometry of the game, computed the same way on every platform. The C
// libraries of the native build (glibc) and of the browser module (emscripten's
// musl) give results for sin, cos, tan, atan2 and acos that differ in the last
// bit now and then, which is enough for a long play to part ways (an enemy a
// frame later, another pickup). These use only +, -, *, / and sqrt, which IEEE
// 754 rounds the same everywhere (with fused multiply-add contraction off, see
// CMakeLists.txt), in double precision: the float answers are within one unit
// in the last place of the exact value. Game code calls these (through
// Mathf::Sin and the like), never the C library's.
// Depends on nothing.
#pragma once

namespace eng::fmath {

double Sin(double x);
double Cos(double x);
double Tan(double x);
double Atan(double x);
double Atan2(double y, double x);
double Acos(double x);

inline float Sin(float x) { return float(Sin(double(x))); }
inline float Cos(float x) { return float(Cos(double(x))); }
inline float Tan(float x) { return float(Tan(double(x))); }
inline float Atan2(float y, float x) { return float(Atan2(double(y), double(x))); }
inline float Acos(float x) { return float(Acos(double(x))); }

}  // namespace eng::fmath
