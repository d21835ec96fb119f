package com.brenk.wyr;

import com.brenk.wyr.internal.WYR;
import com.brenk.wyr.platform.MemoryDC;

/** Shared pieces of the shape and clip tests: a surface read back through a memory DC, and paths. */
final class GeoTestSupport {
    private GeoTestSupport() {}

    static final int BLACK = 0x000000;
    static final int WHITE = 0xFFFFFF;
    /** What the device context holds where the blit wrote nothing (black on white never gives it). */
    static final int UNTOUCHED = 0x123456;

    /** An opaque white buffer with a graphics context that paints opaque black. */
    static final class Surface implements AutoCloseable {
        final int width;
        final int height;
        final int buffer;
        final int image;
        final int g;

        Surface(int width, int height) {
            this.width = width;
            this.height = height;
            buffer = WYR.createDataBuffer(width, height, 0xFFFFFFFF);
            image = WYR.createNativeImage(buffer);
            g = WYR.createGraphics(image);
            WYR.clearDataBuffer(buffer, 0xFFFFFFFF);
        }

        Surface antiAliased() {
            WYR.setHint(g, 1, 1);
            return this;
        }

        /**
         * Pixels top-down as 0x00RRGGBB. A buffer gets its pixel memory when
         * something is first drawn into it; before that the blit leaves the
         * device context as it was, which reads here as the white the buffer
         * was created with.
         */
        int[] shown() {
            try (MemoryDC dc = new MemoryDC(width, height)) {
                dc.fill(UNTOUCHED);
                WYR.SetDIBitsToDevice(dc.hdc, image, 0, 0, width, height, 0, 0);
                int[] p = dc.pixels();
                for (int i = 0; i < p.length; ++i) if (p[i] == UNTOUCHED) p[i] = WHITE;
                return p;
            }
        }

        int changed() {
            int n = 0;
            for (int p : shown()) n += p != WHITE ? 1 : 0;
            return n;
        }

        /** Darkness 0..255 of each pixel (255 - blue): black over white shows the coverage. */
        int[] darkness() {
            int[] p = shown();
            int[] d = new int[p.length];
            for (int i = 0; i < p.length; ++i) d[i] = 255 - (p[i] & 0xFF);
            return d;
        }

        @Override
        public void close() {
            WYR.deleteGraphics(g);
            WYR.deleteNativeImage(image);
            WYR.deleteDataBuffer(buffer);
        }
    }

    /** A path as segment types and coordinates. */
    static final class Path {
        private byte[] types = new byte[0];
        private double[] coords = new double[0];

        Path move(double x, double y) {
            return seg(0, x, y);
        }

        Path line(double x, double y) {
            return seg(1, x, y);
        }

        Path cubic(double a, double b, double c, double d, double x, double y) {
            return seg(3, a, b, c, d, x, y);
        }

        Path close() {
            return seg(4);
        }

        Path seg(int type, double... xy) {
            byte[] t = java.util.Arrays.copyOf(types, types.length + 1);
            t[types.length] = (byte) type;
            double[] c = java.util.Arrays.copyOf(coords, coords.length + xy.length);
            System.arraycopy(xy, 0, c, coords.length, xy.length);
            types = t;
            coords = c;
            return this;
        }

        void draw(int g, boolean nonZero, int flags) {
            WYR.drawPath(g, types.length, types, coords, nonZero, flags);
        }

        void clip(int g, boolean nonZero) {
            WYR.setClip(g, types.length, types, coords, nonZero);
        }

        static Path rect(double x1, double y1, double x2, double y2) {
            return new Path().move(x1, y1).line(x2, y1).line(x2, y2).line(x1, y2).close();
        }
    }
}
