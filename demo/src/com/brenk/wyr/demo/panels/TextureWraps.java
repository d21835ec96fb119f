package com.brenk.wyr.demo.panels;

import com.brenk.wyr.demo.Canvas;
import com.brenk.wyr.demo.Panel;
import com.brenk.wyr.internal.WYR;

/** Texture fills with every wrap pair: none (edges extend), repeat and reflect per axis, and a rotated anchor. */
public final class TextureWraps implements Panel {
    @Override public String name() { return "texture-wraps"; }
    @Override public String title() { return "Textures: wrap none / repeat / reflect per axis, anchors"; }

    @Override
    public void draw(Canvas c) {
        int image = SourceImages.nativeImage(SourceImages.card(), 8, 8);
        int[][] cases = {{0x0000, 0}, {0x0101, 0}, {0x0202, 0}, {0x0102, 0}, {0x0201, 0}, {0x0100, 0}, {0x0101, 1}, {0x0202, 2}};
        String[] names = {"0x0000 none", "0x0101 repeat", "0x0202 reflect", "0x0102 x rep, y refl", "0x0201 x refl, y rep",
            "0x0100: none", "rotated anchor", "scaled, bilinear"};
        for (int i = 0; i < cases.length; i++) {
            int col = i % 4, row = i / 4;
            int x = 12 + col * 118, y = 12 + row * 152;
            double[] anchor = switch (cases[i][1]) {
                case 1 -> new double[] {3 * Math.cos(0.4), 3 * Math.sin(0.4), -3 * Math.sin(0.4), 3 * Math.cos(0.4), x + 40, y + 40};
                case 2 -> new double[] {4.5, 0, 0, 4.5, x + 30, y + 30};
                default -> new double[] {3, 0, 0, 3, x + 40, y + 40};
            };
            WYR.setHintValue(c.g, 0xF800, cases[i][1] == 2 ? 1 : 0);
            WYR.setTexture(c.g, image, anchor, cases[i][0]);
            WYR.fillRoundRect(c.g, x, y, 108, 118, 18, 18);
            c.paint(0xFF000000);
            c.label(x + 2, y + 134, names[i]);
        }
        SourceImages.delete(image);
    }
}
