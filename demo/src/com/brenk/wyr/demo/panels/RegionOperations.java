package com.brenk.wyr.demo.panels;

import com.brenk.wyr.demo.Canvas;
import com.brenk.wyr.demo.Panel;
import com.brenk.wyr.internal.WYR;

/**
 * The region operations on one small picture: colour matrices, lookup tables,
 * sRGB and linear values, alpha extraction; then array compositing of a
 * translucent disc onto a square by rule and by weights.
 */
public final class RegionOperations implements Panel {
    static final int W = 72, H = 54, STEP = 80, LEFT = 10;

    @Override public String name() { return "region-operations"; }
    @Override public String title() { return "Region operations: colour matrix, tables, sRGB, alpha; compose by rule and weights"; }
    @Override public int width() { return 820; }
    @Override public int height() { return 300; }  // rows at 30, 130, 218

    /** A buffer with an image and graphics context to draw the pictures with. */
    private static final class Tile implements AutoCloseable {
        final int buffer, image, g;

        Tile(int clear) {
            buffer = WYR.createDataBuffer(W, H, clear);
            image = WYR.createNativeImage(buffer);
            g = WYR.createGraphics(image);
            WYR.setHint(g, 1, 1);
        }

        int[] whole() { return new int[] {0, 0, W, H, W, H}; }

        @Override public void close() {
            WYR.deleteGraphics(g);
            WYR.deleteNativeImage(image);
            WYR.deleteDataBuffer(buffer);
        }
    }

    /** A landscape: sky bands, sun, hills, a house. */
    private static Tile photo() {
        Tile t = new Tile(0xFF000000);
        for (int y = 0; y < H; ++y) {
            int r = 70 + y * 2, gr = 130 + y, b = 230 - y;
            // Rows count from the bottom in memory.
            WYR.setData(t.buffer, new int[] {0, H - 1 - y, W, 1, W, H}, 0xFF000000 | r << 16 | gr << 8 | b);
        }
        WYR.setPaint(t.g, 0xFFFFD040);
        WYR.fillOval(t.g, 46, 6, 16, 16);
        WYR.setPaint(t.g, 0xFF3C8A3A);
        WYR.fillPolygon(t.g, 4, new int[] {0, 30, 72, 0}, new int[] {40, 24, 44, 54});
        WYR.setPaint(t.g, 0xFF2E6B2C);
        WYR.fillPolygon(t.g, 4, new int[] {20, 60, 72, 72}, new int[] {54, 30, 38, 54});
        WYR.setPaint(t.g, 0xFFB8402A);
        WYR.fillRect(t.g, 12, 34, 14, 12);
        WYR.setPaint(t.g, 0xFF6A2A1A);
        WYR.fillPolygon(t.g, 3, new int[] {10, 19, 28}, new int[] {35, 26, 35});
        return t;
    }

    /** Puts a tile's pixels at a place of the canvas (top-left x, y) by src-over. */
    private static void show(Canvas c, int buffer, int x, int y) {
        int[] at = {x, c.height - y - H, W, H, c.width, c.height};
        WYR.compose(3, buffer, c.buffer, new int[] {0, 0, W, H, W, H}, at);
    }

    private static float[] matrix(float... rgb) {
        float[] m = new float[20];
        System.arraycopy(rgb, 0, m, 0, rgb.length);
        m[18] = 1f;
        return m;
    }

    @Override
    public void draw(Canvas c) {
        // A checkerboard behind the compositing row shows what is translucent.
        c.paint(0xFFD8D8D8);
        for (int y = 128; y < 300; y += 8) {
            for (int x = (y / 8) % 2 * 8; x < 820; x += 16) WYR.fillRect(c.g, x, y, 8, 8);
        }
        try (Tile photo = photo()) {
            String[] names = {"original", "grey", "sepia", "inverted", "posterised", "to linear", "to sRGB", "alpha of disc"};
            for (int k = 0; k < names.length; ++k) {
                try (Tile t = new Tile(0)) {
                    WYR.copyData(photo.buffer, t.buffer, photo.whole(), t.whole());
                    switch (k) {
                        case 1 -> WYR.colorMatrix(t.buffer, t.whole(), matrix(.299f, .587f, .114f, 0, 0, .299f, .587f, .114f, 0, 0, .299f, .587f, .114f), false);
                        case 2 -> WYR.colorMatrix(t.buffer, t.whole(), matrix(.393f, .769f, .189f, 0, 0, .349f, .686f, .168f, 0, 0, .272f, .534f, .131f), false);
                        case 3 -> WYR.colorMatrix(t.buffer, t.whole(), matrix(-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255), false);
                        case 4 -> {
                            byte[] steps = new byte[256];
                            for (int i = 0; i < 256; ++i) steps[i] = (byte) (i / 64 * 85);
                            WYR.transColor(t.buffer, t.whole(), steps, steps, steps, null, false);
                        }
                        case 5 -> WYR.applyLut(t.buffer, t.whole(), false, false);
                        case 6 -> WYR.applyLut(t.buffer, t.whole(), true, false);
                        case 7 -> {
                            WYR.setData(t.buffer, t.whole(), 0);
                            WYR.setPaint(t.g, 0xA0E04020);
                            WYR.fillOval(t.g, 14, 4, 46, 46);
                            WYR.setPaint(t.g, 0xFF2050E0);
                            WYR.fillRect(t.g, 4, 30, 20, 20);
                            WYR.filterAlpha(t.buffer, t.whole());
                        }
                        default -> { }
                    }
                    int x = LEFT + k * STEP + (k >= 5 ? 10 : 0);
                    show(c, t.buffer, x, 30);
                    c.labelCentred(x + W / 2, 100, names[k]);
                }
            }
        }
        // Compositing: a translucent orange disc (source) onto a half-opaque blue square (destination).
        String[] rules = {"src-over", "src-in", "src-out", "src-atop", "xor", "multiply", "screen", "darken", "lighten"};
        int[] ruleNumbers = {3, 5, 7, 10, 12, 15, 16, 18, 19};
        float[][] weights = {{0, .5f, .5f, 0}, {1, 0, 0, 0}, {0, 1, 1, -.3f}};
        String[] weightNames = {"0 .5 .5 0", "1 0 0 0", "0 1 1 -.3"};
        try (Tile disc = new Tile(0)) {
            WYR.setPaint(disc.g, 0xC0F08020);
            WYR.fillOval(disc.g, 22, 4, 46, 46);
            for (int k = 0; k < rules.length + weights.length; ++k) {
                try (Tile dst = new Tile(0)) {
                    WYR.setPaint(dst.g, 0xFF2A5CC8);
                    WYR.fillRect(dst.g, 4, 10, 40, 40);
                    WYR.setPaint(dst.g, 0x802A5CC8);
                    WYR.fillRect(dst.g, 44, 10, 20, 40);
                    if (k < rules.length) WYR.compose(ruleNumbers[k], disc.buffer, dst.buffer, disc.whole(), dst.whole());
                    else WYR.compose(disc.buffer, dst.buffer, disc.whole(), dst.whole(), weights[k - rules.length]);
                    int x = k < rules.length ? LEFT + k * STEP : LEFT + 60 + (k - rules.length + 1) * STEP;
                    int y = k < rules.length ? 130 : 218;
                    show(c, dst.buffer, x, y);
                    c.labelCentred(x + W / 2, y + H + 14,
                            k < rules.length ? rules[k] : "k " + weightNames[k - rules.length]);
                }
            }
        }
        c.label(LEFT, 20, "filters (straight colour)");
        c.label(LEFT, 124, "compose by rule: disc onto square");
        c.label(LEFT, 240, "compose by weights");
        c.label(LEFT, 256, "k1 k2 k3 k4:");
    }
}
