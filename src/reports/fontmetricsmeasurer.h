#pragma once

#include "reports/textmeasurer.h"

#include <QFontMetricsF>
#include <QHash>
#include <memory>

namespace reports {

// Measures with Qt's font metrics, the same fonts the page painter draws with.
class FontMetricsMeasurer final : public TextMeasurer {
public:
    double width(const QString& text, const FontSpec& font) const override;
    double lineHeight(const FontSpec& font) const override;

private:
    const QFontMetricsF& metrics(const FontSpec& font) const;

    mutable QHash<QString, std::shared_ptr<QFontMetricsF>> m_metrics;
};

}  // namespace reports
