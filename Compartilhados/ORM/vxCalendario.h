// Property types for calendar values. All three hold the runtime's date-time serial (days since 30/12/1899,
// time of day as the fraction); separate types let the mapping tell a date from a time from a date-time.
#pragma once

#include "platform/rtl/DateTime.h"

#include <type_traits>

template <int Kind>
struct TvxCalendario {
    rtl::TDateTime Valor = 0;
    constexpr TvxCalendario() = default;
    constexpr TvxCalendario(rtl::TDateTime valor) : Valor(valor) {}
    constexpr operator rtl::TDateTime() const { return Valor; }
};

// The framework reads and writes the serial through the object's address.
static_assert(std::is_standard_layout_v<TvxCalendario<0>>);

using TData = TvxCalendario<0>;     // date only
using THora = TvxCalendario<1>;     // time of day only
using TDataHora = TvxCalendario<2>; // date and time
