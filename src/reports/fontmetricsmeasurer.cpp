#include "reports/fontmetricsmeasurer.h"

#include "reports/pagepainter.h"

namespace reports {

namespace {

// Fonts are measured at this many pixels per point, large enough that hinting does not show, and
// the result is scaled back: widths do not depend on any screen's resolution.
constexpr double kPixelsPerPoint = 20;
constexpr double kMmPerPoint = 25.4 / 72;

}  // namespace

const QFontMetricsF& FontMetricsMeasurer::metrics(const FontStyle& font) const {
    const QString key = font.family + QLatin1Char('/') + QString::number(font.size) + QLatin1Char('/') +
                        QString::number(int(font.bold) * 2 + int(font.italic));
    auto it = m_metrics.find(key);
    if (it == m_metrics.end()) {
        QFont qfont = PagePainter::font(font);
        qfont.setPixelSize(qRound(font.size * kPixelsPerPoint));
        it = m_metrics.insert(key, std::make_shared<QFontMetricsF>(qfont));
    }
    return **it;
}

double FontMetricsMeasurer::width(const QString& text, const FontStyle& font) const {
    return metrics(font).horizontalAdvance(text) / kPixelsPerPoint * kMmPerPoint;
}

double FontMetricsMeasurer::lineHeight(const FontStyle& font) const {
    return metrics(font).lineSpacing() / kPixelsPerPoint * kMmPerPoint;
}

}  // namespace reports
