// Lengths on a label: millimetres, points and printer dots never meet as bare doubles.
#pragma once

#include <QMarginsF>
#include <QRectF>
#include <compare>

namespace report {

class Distance {
public:
    constexpr Distance() = default;
    static constexpr Distance mm(double value) { return Distance(value); }
    static constexpr Distance pt(double value) { return Distance(value * 25.4 / 72.0); }
    static constexpr Distance inches(double value) { return Distance(value * 25.4); }
    // A count of dots of a device with `dpi` dots per inch.
    static constexpr Distance dots(double count, double dpi) { return Distance(count * 25.4 / dpi); }

    constexpr double toMm() const { return m_mm; }
    constexpr double toPt() const { return m_mm * 72.0 / 25.4; }
    constexpr double toInches() const { return m_mm / 25.4; }
    constexpr double toDots(double dpi) const { return m_mm * dpi / 25.4; }

    constexpr Distance operator+(Distance o) const { return Distance(m_mm + o.m_mm); }
    constexpr Distance operator-(Distance o) const { return Distance(m_mm - o.m_mm); }
    constexpr Distance operator-() const { return Distance(-m_mm); }
    constexpr Distance operator*(double f) const { return Distance(m_mm * f); }
    constexpr Distance operator/(double f) const { return Distance(m_mm / f); }
    constexpr double operator/(Distance o) const { return m_mm / o.m_mm; }
    Distance& operator+=(Distance o)
    {
        m_mm += o.m_mm;
        return *this;
    }
    constexpr auto operator<=>(const Distance&) const = default;

private:
    explicit constexpr Distance(double mm) : m_mm(mm) {}
    double m_mm = 0;
};

// A rectangle on the page, in millimetres from the page's top-left corner.
struct BoxMm {
    Distance left, top, width, height;
    QRectF toRectMm() const { return QRectF(left.toMm(), top.toMm(), width.toMm(), height.toMm()); }
    BoxMm translated(Distance dx, Distance dy) const { return {left + dx, top + dy, width, height}; }
};

} // namespace report
