package com.brenk.wyr.demo.panels;

import com.brenk.wyr.demo.Canvas;
import com.brenk.wyr.demo.Panel;
import com.brenk.wyr.internal.WYR;

/**
 * The Porter-Duff rules with a colour per pixel: the backdrop of the rules
 * panel (a transparent cell holding an opaque blue square), then a picture
 * drawn 1:1 with the rule. The picture is a square whose corners are
 * transparent around a soft disc of alpha 0.75, so the rules that replace or
 * clear the target do it over the whole square, not only under the disc.
 * The last two rows draw the same picture with extra alpha 0.5.
 */
public final class ImageRules implements Panel {
    private static final int FIRST = 1, LAST = 13;  // clear .. plus
    private static final int COLS = 7, CELL_W = 88, CELL_H = 74, PITCH_Y = 100, SIZE = 50;

    @Override public String name() { return "image-rules"; }
    @Override public String title() {
        return "The rules with an image drawn 1:1 over a blue square (below: extra alpha 0.5)";
    }
    @Override public int width() { return 12 + COLS * (CELL_W + 4); }
    @Override public int height() { return 8 + 4 * PITCH_Y; }

    @Override
    public void draw(Canvas c) {
        int image = SourceImages.nativeImage(disc(), SIZE, SIZE);
        for (int faded = 0; faded < 2; faded++) {
            for (int rule = FIRST; rule <= LAST; rule++) {
                int i = rule - FIRST;
                int x = 10 + (i % COLS) * (CELL_W + 4), y = 8 + (2 * faded + i / COLS) * PITCH_Y;
                c.composite(Canvas.RULE_CLEAR, 1f);
                WYR.fillRect(c.g, x, y, CELL_W, CELL_H);
                c.srcOver();
                c.paint(0xFF2F6FD0);
                WYR.fillRect(c.g, x + 8, y + 6, 46, 46);
                c.composite(rule, faded == 0 ? 1f : 0.5f);
                WYR.drawImage(c.g, image, new double[] {1, 0, 0, 1, x + 30, y + 20});
                c.srcOver();
                c.labelCentred(x + CELL_W / 2, y + CELL_H + 15, rule + " " + CompositeRules.RULES[rule - 1]);
            }
        }
        SourceImages.delete(image);
    }

    /** A red-to-yellow disc of alpha 0.75 with a soft edge, clear outside (straight ARGB). */
    private static int[] disc() {
        int[] p = new int[SIZE * SIZE];
        double r = SIZE / 2.0 - 2;
        for (int y = 0; y < SIZE; y++)
            for (int x = 0; x < SIZE; x++) {
                double dx = x + 0.5 - SIZE / 2.0, dy = y + 0.5 - SIZE / 2.0, d = Math.sqrt(dx * dx + dy * dy);
                double cover = Math.max(0, Math.min(1, r - d + 0.5));
                int a = (int) Math.round(191 * cover);
                int red = 0xE0, green = 0x50 + (0xC0 - 0x50) * y / (SIZE - 1), blue = 0x2A;
                p[y * SIZE + x] = a << 24 | red << 16 | green << 8 | blue;
            }
        return p;
    }
}
