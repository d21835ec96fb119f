package com.brenk.wyr.demo.panels;

import com.brenk.wyr.demo.Canvas;
import com.brenk.wyr.demo.Panel;
import com.brenk.wyr.internal.WYR;

/** SWT image data and AWT pixel arrays drawn through a transform (rotated and magnified, bilinear). */
public final class ForeignImages implements Panel {
    private static final int W = 12, H = 8;

    @Override public String name() { return "foreign-images"; }
    @Override public String title() { return "SWT and AWT image data through a transform"; }

    /** Colour of the picture at (x, y): four colour quarters and a dark diagonal. */
    private static int rgb(int x, int y) {
        if (x == y + 2) return 0x202020;
        return (x < W / 2 ? (y < H / 2 ? 0xE04030 : 0x30A050) : (y < H / 2 ? 0xF0C020 : 0x2F6FD0));
    }

    private static double[] at(int i) {
        int col = i % 5, row = i / 5;
        double a = Math.toRadians(-12 + 6 * i);
        double k = 5;
        return new double[] {k * Math.cos(a), k * Math.sin(a), -k * Math.sin(a), k * Math.cos(a), 20 + col * 92, 20 + row * 150};
    }

    @Override
    public void draw(Canvas c) {
        WYR.setHintValue(c.g, 0xF800, 1);
        int i = 0;
        // SWT, 8-bit indexed with a transparent pixel.
        int[] palette = {0xE04030, 0x30A050, 0xF0C020, 0x2F6FD0, 0x202020, 0xFFFFFF};
        byte[] idx = new byte[W * H];
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                int v = rgb(x, y);
                int k = 0;
                while (palette[k] != v) k++;
                idx[y * W + x] = (byte) (x >= W - 2 && y < 2 ? 5 : k); // a transparent corner
            }
        WYR.drawSWTImage(c.g, new int[] {0, W, H, 8, W, -1, 5}, at(i), idx, palette, null);
        c.label(20, 115, "SWT 8 idx");
        i++;
        // SWT, 24-bit direct with per-pixel alpha.
        byte[] d24 = new byte[W * H * 3];
        byte[] alpha = new byte[W * H];
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                int v = rgb(x, y), o = (y * W + x) * 3;
                d24[o] = (byte) (v >> 16);
                d24[o + 1] = (byte) (v >> 8);
                d24[o + 2] = (byte) v;
                alpha[y * W + x] = (byte) (80 + x * 14);
            }
        WYR.drawSWTImage(c.g, new int[] {1, W, H, 24, W * 3, -1, -1}, at(i), d24,
                new int[] {0xFF0000, -16, 0xFF00, -8, 0xFF, 0}, alpha);
        c.label(112, 115, "SWT 24, \u03b1");
        i++;
        // SWT, 1-bit indexed, global alpha.
        byte[] bits = new byte[2 * H];
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) if (((x + y) & 2) != 0) bits[y * 2 + x / 8] |= (byte) (0x80 >> (x % 8));
        WYR.drawSWTImage(c.g, new int[] {0, W, H, 1, 2, 170, -1}, at(i), bits, new int[] {0x2F6FD0, 0xF0F0F0}, null);
        c.label(204, 115, "SWT 1-bit");
        i++;
        // AWT kinds: 1 INT_RGB, 2 INT_ARGB, 4 INT_BGR, 5 3BYTE_BGR, 6 4BYTE_ABGR, 8 565, 9 555.
        int[] ints = new int[W * H], argb = new int[W * H], bgr = new int[W * H];
        byte[] three = new byte[W * H * 3], four = new byte[W * H * 4];
        short[] s565 = new short[W * H], s555 = new short[W * H];
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                int v = rgb(x, y), p = y * W + x, r = v >> 16 & 0xFF, g = v >> 8 & 0xFF, b = v & 0xFF;
                ints[p] = v;
                argb[p] = (y < 2 ? 0x60 : 0xFF) << 24 | v;
                bgr[p] = b << 16 | g << 8 | r;
                three[3 * p] = (byte) b;
                three[3 * p + 1] = (byte) g;
                three[3 * p + 2] = (byte) r;
                four[4 * p] = (byte) (x < 2 ? 0x60 : 0xFF);
                four[4 * p + 1] = (byte) b;
                four[4 * p + 2] = (byte) g;
                four[4 * p + 3] = (byte) r;
                s565[p] = (short) ((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
                s555[p] = (short) ((r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
            }
        Object[][] awt = {{1, ints, "INT_RGB"}, {2, argb, "INT_ARGB"}, {4, bgr, "INT_BGR"},
            {5, three, "3BYTE_BGR"}, {6, four, "4BYTE_ABGR"}, {8, s565, "565"}, {9, s555, "555"}};
        for (Object[] k : awt) {
            int kind = (Integer) k[0];
            int bpp = kind == 5 ? 3 : (kind >= 8 ? 2 : 4);
            int[] info = {0, W, H, 8 * bpp, W * bpp, 0, kind};
            if (k[1] instanceof int[] a) WYR.drawAWTImage(c.g, info, at(i), a);
            else if (k[1] instanceof byte[] a) WYR.drawAWTImage(c.g, info, at(i), a);
            else WYR.drawAWTImage(c.g, info, at(i), (short[]) k[1]);
            double[] m = at(i);
            c.label((int) m[4], (int) m[5] + 95, (String) k[2]);
            i++;
        }
    }
}
