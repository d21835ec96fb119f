package com.brenk.wyr.demo.panels;

import com.brenk.wyr.demo.Canvas;
import com.brenk.wyr.demo.Panel;
import com.brenk.wyr.internal.WYR;

/** One picture drawn 1:1, rotated, scaled, sheared, flipped, faded and clipped (bilinear). */
public final class ImageTransforms implements Panel {
    @Override public String name() { return "image-transforms"; }
    @Override public String title() { return "One image through transforms (bilinear unless noted)"; }

    @Override
    public void draw(Canvas c) {
        int w = 96, h = 64;
        int image = SourceImages.nativeImage(SourceImages.landscape(w, h), w, h);
        WYR.setHintValue(c.g, 0xF800, 1);
        WYR.drawImage(c.g, image, new double[] {1, 0, 0, 1, 16, 16});
        c.label(16, 96, "1:1");
        double a = Math.toRadians(25);
        WYR.drawImage(c.g, image, new double[] {Math.cos(a), Math.sin(a), -Math.sin(a), Math.cos(a), 160, 4});
        c.label(140, 118, "rotated 25\u00b0");
        WYR.drawImage(c.g, image, new double[] {1.5, 0, 0, 1.5, 290, 10});
        c.label(290, 122, "scaled 1.5");
        WYR.drawImage(c.g, image, new double[] {0.6, 0, 0, 0.6, 418, 112});
        c.label(380, 140, "\u00d70.6");
        WYR.drawImage(c.g, image, new double[] {1, 0.25, -0.5, 1, 50, 160});
        c.label(16, 250, "sheared");
        WYR.drawImage(c.g, image, new double[] {-1, 0, 0, 1, 250, 160});
        c.label(154, 250, "flipped");
        WYR.setComposite(c.g, 3, 0.45f);
        WYR.drawImage(c.g, image, new double[] {1, 0, 0, 1, 270, 160});
        c.srcOver();
        c.label(270, 250, "extra alpha 0.45");
        c.clip(new com.brenk.wyr.demo.Path().moveTo(420, 170).lineTo(470, 230).lineTo(370, 240).close(), true);
        WYR.drawImage(c.g, image, new double[] {1.2, 0, 0, 1.2, 370, 160});
        c.noClip();
        c.label(380, 260, "clip path");
        WYR.setTransform(c.g, new double[] {1.5, 0, 0, 1, 0, 0});
        WYR.setHintValue(c.g, 0xF800, 0);
        WYR.drawImage(c.g, image, new double[] {0.5, 0, 0, 0.5, 10, 270});
        c.identity();
        c.label(100, 300, "graphics transform \u00d7 image transform, nearest");
        SourceImages.delete(image);
    }
}
