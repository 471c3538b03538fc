#pragma once

#include <QList>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

// One dot of the paper grain: the circle inscribed in the square of side `diameter` whose
// top-left corner is `origin`.
struct GrainDot {
    QPointF origin;
    qreal diameter = 0;
    bool black = false;

    bool operator==(const GrainDot&) const = default;
};

// The faint grain drawn over the papery themes' background. The pattern depends only on the
// size: a fixed generator restarts from the same seed on every redraw, so nothing random is
// stored and the grain never flickers. Set the layer's strength with the item's `opacity`
// (`PaperGrain { anchors.fill: parent; opacity: theme.grainOpacity }`). The layer takes no
// mouse input and has no accessible element (it is decoration).
class PaperGrain : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit PaperGrain(QQuickItem* parent = nullptr);

    // Opacity of each dot before the layer's own opacity applies.
    static constexpr qreal dotOpacity = 0.35;

    // The dots for a drawing area: one per 900 square points (truncated), none below that.
    static QList<GrainDot> dots(QSizeF size);

    void paint(QPainter* painter) override;

private:
    // Asks for a new picture, unless hidden (`visibleChanged` asks once shown).
    void repaint();
};
