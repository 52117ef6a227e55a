#pragma once

#include "reports/textmeasurer.h"

#include <QFontMetricsF>
#include <QHash>
#include <memory>

namespace reports {

// Measures with Qt's font metrics, the same fonts the page painter draws with.
class FontMetricsMeasurer final : public TextMeasurer {
public:
    double width(const QString& text, const FontStyle& font) const override;
    double lineHeight(const FontStyle& font) const override;

private:
    const QFontMetricsF& metrics(const FontStyle& font) const;

    mutable QHash<QString, std::shared_ptr<QFontMetricsF>> m_metrics;
};

}  // namespace reports
