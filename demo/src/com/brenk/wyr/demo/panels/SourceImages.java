package com.brenk.wyr.demo.panels;

import com.brenk.wyr.internal.WYR;

/** Small pictures for the image panels, made into wyr images. */
final class SourceImages {
    private SourceImages() {}

    /** A wyr image holding straight 0xAARRGGBB pixels (top-down), premultiplied by the copy. Delete with {@link #delete}. */
    static int nativeImage(int[] argb, int w, int h) {
        int buffer = WYR.createDataBuffer(w, h, 0);
        int image = WYR.createNativeImage(buffer);
        int g = WYR.createGraphics(image);
        WYR.setComposite(g, 2, 1f); // src: the pixels as they are
        WYR.drawAWTImage(g, new int[] {0, w, h, 32, 4 * w, 0, 2}, null, argb);
        WYR.deleteGraphics(g);
        WYR.deleteDataBuffer(buffer); // the image holds it
        return image;
    }

    static void delete(int image) { WYR.deleteNativeImage(image); }

    /** An 8 x 8 test card: a checker corner, a diagonal, colour bars and a translucent cell. */
    static int[] card() {
        int[] p = new int[64];
        int[] bars = {0xFFE04030, 0xFFF0C020, 0xFF30A050, 0xFF2F6FD0};
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) {
                int v;
                if (x == y) v = 0xFF101010;
                else if (x < 4 && y < 4) v = ((x + y) & 1) == 0 ? 0xFFFFFFFF : 0xFF404040;
                else if (y >= 4) v = bars[x / 2];
                else v = 0xFFFFFFFF - ((x * 20) << 8);
                p[y * 8 + x] = v;
            }
        p[6 * 8 + 1] = 0x80FF00FF;
        return p;
    }

    /** A w x h picture: a sky gradient, a sun, hills and a frame. */
    static int[] landscape(int w, int h) {
        int[] p = new int[w * h];
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                double hill = h * 0.65 + Math.sin(x * 0.11) * h * 0.08 + Math.sin(x * 0.031 + 1) * h * 0.1;
                int v;
                double dx = x - w * 0.72, dy = y - h * 0.3;
                if (dx * dx + dy * dy < h * h * 0.02) v = 0xFFFFD040;
                else if (y > hill) v = 0xFF000000 | (40 + (y * 60) / h) << 16 | (120 + (x * 80) / w) << 8 | 50;
                else v = 0xFF000000 | (90 + y) << 16 | (150 + y / 2) << 8 | 235;
                if (x == 0 || y == 0 || x == w - 1 || y == h - 1) v = 0xFF202020;
                p[y * w + x] = v;
            }
        return p;
    }
}
