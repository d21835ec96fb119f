package com.brenk.wyr;

import com.brenk.wyr.internal.WYR;

/** Shared pieces of the shape and clip tests: colours and paths (the surface is {@link Surface}). */
final class GeoTestSupport {
    private GeoTestSupport() {}

    static final int BLACK = 0x000000;
    static final int WHITE = 0xFFFFFF;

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
