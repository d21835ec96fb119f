#pragma once

#include "wyr/state/Graphics.h"

namespace wyr {

// The one Graphics implementation: shapes become vertex sources that go
// through the shape driver.
class ImageGraphics final : public Graphics {
public:
    // Null if the object or its state can not be allocated.
    static ImageGraphics* create(NativeImage* image, const GraphicsState* copyFrom) noexcept;

    Graphics* clone() noexcept override;
    void drawShape(VertexSource& source, unsigned flags) override;
    void drawImage(ImageDescriptor& image) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    void drawRect(double x, double y, double w, double h) override;
    void fillRect(double x, double y, double w, double h) override;
    void drawOval(double x, double y, double w, double h) override;
    void fillOval(double x, double y, double w, double h) override;
    void fillArc(double x, double y, double w, double h, double start, double extent) override;
    void drawArc(double x, double y, double w, double h, double start, double extent) override;
    void drawRoundRect(double x, double y, double w, double h, double arcWidth, double arcHeight) override;
    void fillRoundRect(double x, double y, double w, double h, double arcWidth, double arcHeight) override;

private:
    using Graphics::Graphics;
};

}  // namespace wyr
