#include "ui/PaperGrain.h"

#include <QPainter>

#include <cstdint>

namespace {

// A xorshift64 generator with a fixed seed, stepped as s ^= s << 13; s ^= s >> 7; s ^= s << 17.
class GrainGenerator {
public:
    std::uint64_t next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return m_state;
    }

private:
    std::uint64_t m_state = 0x9E3779B97F4A7C15ULL;
};

qreal unit(std::uint64_t value) {
    return qreal(value % 10000) / 10000.0;
}

} // namespace

PaperGrain::PaperGrain(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setAcceptTouchEvents(false);
    setAntialiasing(true);
    connect(this, &QQuickItem::widthChanged, this, &PaperGrain::repaint);
    connect(this, &QQuickItem::heightChanged, this, &PaperGrain::repaint);
    // Qt Quick paints a hidden item that has contents, and the grain is hidden in every
    // appearance without paper: it would paint the whole panel at every start, for nothing.
    connect(this, &QQuickItem::visibleChanged, this, [this] {
        setFlag(ItemHasContents, isVisible());
        repaint();
    });
}

void PaperGrain::repaint() {
    if (isVisible())
        update();
}

QList<GrainDot> PaperGrain::dots(QSizeF size) {
    const qreal width = size.width();
    const qreal height = size.height();
    QList<GrainDot> result;
    if (!(width > 0) || !(height > 0))
        return result;
    const auto count = qint64(width * height / 900.0);
    result.reserve(count);
    GrainGenerator generator;
    for (qint64 i = 0; i < count; ++i) {
        const std::uint64_t a = generator.next();
        const std::uint64_t b = generator.next();
        const std::uint64_t c = generator.next();
        const std::uint64_t d = generator.next();
        result.append(GrainDot{QPointF(width * unit(a), height * unit(b)), unit(c) * 0.8 + 0.5,
                               unit(d) > 0.5});
    }
    return result;
}

void PaperGrain::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    QColor black(Qt::black);
    black.setAlphaF(float(dotOpacity));
    QColor white(Qt::white);
    white.setAlphaF(float(dotOpacity));
    for (const GrainDot& dot : dots(size())) {
        painter->setBrush(dot.black ? black : white);
        painter->drawEllipse(QRectF(dot.origin, QSizeF(dot.diameter, dot.diameter)));
    }
}
