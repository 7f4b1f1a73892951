// The shop's weapon data: one SelectableProperties asset per weapon (name, price,
// the values its property bars show) and its Property records. Shared read-only.
// Depends on engine/Reflect.h.
#pragma once
#include <string>
#include <vector>

#include "engine/Reflect.h"

struct Property {
    std::string propertyName;
    float MinValue = 0;
    float MakValue = 0;  // the bar's full value
    float HavingValue = 0;

    static void Describe(eng::Fields<Property>& f) {
        f.Add("propertyName", &Property::propertyName);
        f.Add("MinValue", &Property::MinValue);
        f.Add("MakValue", &Property::MakValue);
        f.Add("HavingValue", &Property::HavingValue);
    }
};

struct SelectableProperties {
    std::string SelectableName;
    int SelectablePrice = 0;
    std::vector<Property> SelectableProperty;

    static void Describe(eng::Fields<SelectableProperties>& f) {
        f.Add("SelectableName", &SelectableProperties::SelectableName);
        f.Add("SelectablePrice", &SelectableProperties::SelectablePrice);
        f.Add("SelectableProperty", &SelectableProperties::SelectableProperty);
    }
};
