package com.brenk.wyr.demo.panels;

import com.brenk.wyr.demo.Canvas;
import com.brenk.wyr.demo.Panel;
import com.brenk.wyr.internal.WYR;

/** The seventeen samplings of the interpolation hint, each magnifying one 8 x 8 test card about 7 times. */
public final class ImageSamplings implements Panel {
    private static final String[] NAMES = {"nearest", "bilinear", "bicubic", "spline16", "spline36", "hanning",
        "hamming", "hermite", "kaiser", "quadric", "catrom", "gaussian", "bessel", "mitchell", "sinc", "lanczos",
        "blackman"};

    @Override public String name() { return "image-samplings"; }
    @Override public String title() { return "Interpolation hint 0 \u2026 16: one 8 \u00d7 8 image magnified 7\u00d7"; }
    @Override public int height() { return 300; }

    @Override
    public void draw(Canvas c) {
        int card = SourceImages.nativeImage(SourceImages.card(), 8, 8);
        for (int i = 0; i < NAMES.length; i++) {
            int col = i % 6, row = i / 6;
            int x = 16 + col * 78, y = 10 + row * 98;
            WYR.setHintValue(c.g, 0xF800, i);
            WYR.drawImage(c.g, card, new double[] {7, 0, 0, 7, x + 0.3, y + 0.3});
            c.labelCentred(x + 28, y + 74, i + " " + NAMES[i]);
        }
        SourceImages.delete(card);
    }
}
