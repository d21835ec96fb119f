package com.brenk.wyr;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.brenk.wyr.internal.WYR;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.Test;

/**
 * Lines drawn with the pen, white on black, read back through a memory DC:
 * width, stroke control, transforms, the device pen and dashes.
 */
class StrokeTest {
    private static final int W = 120;
    private static final int H = 40;

    /** A black surface with a white pen, anti-aliased. */
    private static Surface surface() {
        return new Surface(W, H, 0xFF000000).paint(0xFFFFFFFF).antiAliased();
    }

    /** Grey level (the blue channel; the pen is white) at (x, y). */
    private static int level(int[] px, int x, int y) {
        return px[y * W + x] & 0xFF;
    }

    /** The rows lit anywhere. */
    private static List<Integer> litRows(int[] px) {
        List<Integer> rows = new ArrayList<>();
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                if (level(px, x, y) != 0) {
                    rows.add(y);
                    break;
                }
            }
        }
        return rows;
    }

    /** Runs of lit (at least half) and dark pixels along row y from x0 to x1: lit positive. */
    private static List<Integer> runs(int[] px, int y, int x0, int x1) {
        List<Integer> r = new ArrayList<>();
        for (int x = x0; x < x1; ++x) {
            boolean on = level(px, x, y) >= 128;
            int last = r.size() - 1;
            if (last >= 0 && (r.get(last) > 0) == on) {
                r.set(last, r.get(last) + (on ? 1 : -1));
            } else {
                r.add(on ? 1 : -1);
            }
        }
        return r;
    }

    /** Whether drawn lines reach the buffer in this build. */
    @Test
    void badPensAndPatternsFinish() {
        // Whatever reaches the buffer, these calls must return.
        float nan = Float.NaN;
        float inf = Float.POSITIVE_INFINITY;
        float[][] patterns = {{0, 0}, {0}, {-1, 2}, {nan, 1}, {inf}, {1e-9f, 1e-9f}, {4}};
        float[] phases = {0, 1e20f, -1e20f, nan, inf};
        float[] widths = {1, 0, -3, nan, inf, Float.MAX_VALUE};
        try (Surface s = surface()) {
            for (float[] p : patterns) {
                for (float phase : phases) {
                    WYR.setStroke(s.g, 2, 1, 1, 10, p, phase);
                    WYR.drawLine(s.g, 0, 10, 1000000, 10);
                }
            }
            for (float w : widths) {
                for (float miter : new float[] {10, 0, -1, nan, inf}) {
                    for (int cap = 0; cap < 3; ++cap) {
                        WYR.setStroke(s.g, w, cap, cap, miter, null, 0);
                        WYR.drawLine(s.g, 10, 10, 60, 12);
                    }
                }
            }
            WYR.setStroke(0, 1, 0, 0, 10, new float[] {1}, 0);
        }
    }

    @Test
    void defaultPenCoversTwoHalfRowsAndStrokeControlOneFullRow() {
        try (Surface s = surface()) {
            WYR.drawLine(s.g, 10, 10, 20, 10);
            int[] px = s.shown();
            assertEquals(List.of(9, 10), litRows(px));
            for (int x = 10; x < 20; ++x) {
                assertTrue(Math.abs(level(px, x, 9) - 128) <= 2, "x " + x + ": " + level(px, x, 9));
                assertTrue(Math.abs(level(px, x, 10) - 128) <= 2, "x " + x);
            }
            assertEquals(0, level(px, 8, 10));
            assertEquals(0, level(px, 21, 10));
        }
        try (Surface s = surface()) {
            WYR.setHintValue(s.g, Hint.STROKE_CONTROL, 3);
            WYR.drawLine(s.g, 10, 10, 20, 10);
            int[] px = s.shown();
            assertEquals(List.of(10), litRows(px));
            for (int x = 10; x <= 20; ++x) {
                assertEquals(255, level(px, x, 10), "x " + x);
            }
        }
    }

    @Test
    void scaledPenIsTwoPixelsWideAndTheDevicePenOne() {
        double[] scale2 = {2, 0, 0, 2, 0, 0};
        try (Surface s = surface()) {
            WYR.setTransform(s.g, scale2);
            WYR.drawLine(s.g, 0, 10, 50, 10);
            int[] px = s.shown();
            assertEquals(List.of(19, 20), litRows(px));
            assertEquals(255, level(px, 50, 19));
            assertEquals(255, level(px, 50, 20));
        }
        try (Surface s = surface()) {
            WYR.setTransform(s.g, scale2);
            WYR.setHint(s.g, Hint.DEVICE_PEN, 1);
            WYR.drawLine(s.g, 0, 10, 50, 10);
            int[] px = s.shown();
            assertEquals(List.of(19, 20), litRows(px));
            assertTrue(Math.abs(level(px, 50, 19) - 128) <= 2);
            assertTrue(Math.abs(level(px, 50, 20) - 128) <= 2);
        }
    }

    @Test
    void dashesRunAlongTheLineAndScaleWithThePen() {
        try (Surface s = surface()) {
            WYR.setStroke(s.g, 2, 0, 0, 10, new float[] {5, 3, 2}, 0);
            WYR.drawLine(s.g, 0, 10, 110, 10);
            assertEquals(List.of(5, -3, 2, -5, 3, -2, 5, -3, 2, -5, 3, -2), runs(s.shown(), 10, 0, 40));
        }
        try (Surface s = surface()) {
            WYR.setStroke(s.g, 1, 0, 0, 10, new float[] {4}, 1);
            WYR.setTransform(s.g, new double[] {2, 0, 0, 2, 0, 0});
            WYR.drawLine(s.g, 0, 10, 50, 10);
            assertEquals(List.of(6, -8, 8, -8, 8, -2), runs(s.shown(), 20, 0, 40));
        }
        try (Surface s = surface()) {
            WYR.setStroke(s.g, 1, 0, 0, 10, new float[] {4}, 0);
            WYR.setTransform(s.g, new double[] {2, 0, 0, 2, 0, 0});
            WYR.setHint(s.g, Hint.DEVICE_PEN, 1);
            WYR.setHintValue(s.g, Hint.STROKE_CONTROL, 2);
            WYR.drawLine(s.g, 0, 10, 50, 10);
            assertEquals(List.of(4, -4, 4, -4, 4, -4, 4, -4, 4, -4), runs(s.shown(), 20, 0, 40));
        }
    }

    @Test
    void widthZeroDrawsNothingAndAliasedLinesAreBinary() {
        try (Surface s = surface()) {
            WYR.setStroke(s.g, 0, 2, 0, 10, null, 0);
            WYR.drawLine(s.g, 10, 10, 100, 30);
            assertEquals(List.of(), litRows(s.shown()));
        }
        try (Surface s = surface()) {
            WYR.setHint(s.g, Hint.ANTIALIAS, 0);
            WYR.setStroke(s.g, 3, 1, 1, 10, null, 0);
            WYR.drawLine(s.g, 10, 10, 100, 30);
            int[] px = s.shown();
            int lit = 0;
            for (int v : px) {
                int level = v & 0xFF;
                assertTrue(level == 0 || level == 255, "level " + level);
                lit += level == 255 ? 1 : 0;
            }
            assertTrue(lit > 200, "lit " + lit);
        }
    }
}
