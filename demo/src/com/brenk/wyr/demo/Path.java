package com.brenk.wyr.demo;

import com.brenk.wyr.PathSegments;
import java.util.Arrays;

/** A general path in the segment-type and coordinate arrays that drawPath and setClip take. */
public final class Path {
    public static final byte MOVE = PathSegments.MOVE_TO, LINE = PathSegments.LINE_TO, QUAD = PathSegments.QUAD_TO,
            CUBIC = PathSegments.CUBIC_TO, CLOSE = PathSegments.CLOSE;

    // Cubic control-point distance that approximates a quarter circle.
    private static final double KAPPA = 0.5522847498307936;

    private byte[] types = new byte[16];
    private double[] coords = new double[32];
    private int count;
    private int coordCount;
    private boolean curves;

    public Path moveTo(double x, double y) { return seg(MOVE, x, y); }
    public Path lineTo(double x, double y) { return seg(LINE, x, y); }
    public Path quadTo(double cx, double cy, double x, double y) { curves = true; return seg(QUAD, cx, cy, x, y); }
    public Path curveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
        curves = true;
        return seg(CUBIC, c1x, c1y, c2x, c2y, x, y);
    }
    public Path close() { return seg(CLOSE); }

    /** An ellipse of four cubic arcs, clockwise on the screen when cw, else counter-clockwise. */
    public Path ellipse(double cx, double cy, double rx, double ry, boolean cw) {
        double kx = rx * KAPPA, ky = ry * KAPPA;
        double s = cw ? 1 : -1;
        moveTo(cx + rx, cy);
        curveTo(cx + rx, cy + s * ky, cx + kx, cy + s * ry, cx, cy + s * ry);
        curveTo(cx - kx, cy + s * ry, cx - rx, cy + s * ky, cx - rx, cy);
        curveTo(cx - rx, cy - s * ky, cx - kx, cy - s * ry, cx, cy - s * ry);
        curveTo(cx + kx, cy - s * ry, cx + rx, cy - s * ky, cx + rx, cy);
        return close();
    }

    public Path rect(double x, double y, double w, double h, boolean cw) {
        moveTo(x, y);
        if (cw) lineTo(x + w, y).lineTo(x + w, y + h).lineTo(x, y + h);
        else lineTo(x, y + h).lineTo(x + w, y + h).lineTo(x + w, y);
        return close();
    }

    /** A star of n points whose edges cross (drawn point to every second point). */
    public Path star(double cx, double cy, double r, int n) {
        for (int i = 0; i < n; i++) {
            double a = -Math.PI / 2 + i * 2 * Math.PI * 2 / n;
            double x = cx + r * Math.cos(a), y = cy + r * Math.sin(a);
            if (i == 0) moveTo(x, y); else lineTo(x, y);
        }
        return close();
    }

    public int count() { return count; }
    public byte[] types() { return Arrays.copyOf(types, count); }
    public double[] coords() { return Arrays.copyOf(coords, coordCount); }
    public boolean hasCurves() { return curves; }

    private Path seg(byte type, double... xy) {
        if (count == types.length) types = Arrays.copyOf(types, count * 2);
        if (coordCount + xy.length > coords.length) coords = Arrays.copyOf(coords, Math.max(coords.length * 2, coordCount + xy.length));
        types[count++] = type;
        System.arraycopy(xy, 0, coords, coordCount, xy.length);
        coordCount += xy.length;
        return this;
    }
}
