package com.brenk.wyr;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.brenk.wyr.internal.WYR;
import java.awt.Color;
import java.awt.Graphics2D;
import java.awt.LinearGradientPaint;
import java.awt.MultipleGradientPaint;
import java.awt.MultipleGradientPaint.CycleMethod;
import java.awt.RadialGradientPaint;
import java.awt.geom.Point2D;
import java.awt.image.BufferedImage;
import org.junit.jupiter.api.Test;

/**
 * Gradient paint through the Java binding: opaque fills compared with
 * Java2D's multiple-stop gradients, and bad arguments that must leave the
 * paint in force.
 */
class GradientTest {
    private static final int W = 200, H = 120;
    private static final int[] STOPS = {0, 100, 255};
    private static final int[] COLOURS = {0xFF1040A0, 0xFFF0D020, 0xFF20A040};

    private static int[] java2d(MultipleGradientPaint paint) {
        BufferedImage img = new BufferedImage(W, H, BufferedImage.TYPE_INT_ARGB);
        Graphics2D g = img.createGraphics();
        g.setPaint(paint);
        g.fillRect(0, 0, W, H);
        g.dispose();
        return img.getRGB(0, 0, W, H, null, 0, W);
    }

    private static float[] fractions() {
        float[] f = new float[STOPS.length];
        for (int i = 0; i < f.length; i++) f[i] = STOPS[i] / 255f;
        return f;
    }

    private static Color[] colours() {
        Color[] c = new Color[COLOURS.length];
        for (int i = 0; i < c.length; i++) c[i] = new Color(COLOURS[i], true);
        return c;
    }

    /**
     * Both engines interpolate 8-bit channels from a table of colours sampled
     * at pixel centres: a channel may differ by the table's rounding and one
     * entry's step (the steepest segment here rises 2.3 levels an entry).
     * Where a repeating gradient wraps from its last colour to its first, or
     * at the focus's steep side, a pixel whose centre falls on the seam may
     * take the other side's colour: those are a sliver of the picture.
     */
    private static void assertClose(int[] expected, int[] actual, String what, double farShare,
            java.util.function.IntPredicate compared) {
        long sum = 0;
        int far = 0, n = 0;
        for (int i = 0; i < expected.length; i++) {
            if (!compared.test(i)) continue;
            n++;
            int worst = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                int d = Math.abs(((expected[i] >> shift) & 0xFF) - ((actual[i] >> shift) & 0xFF));
                sum += d;
                worst = Math.max(worst, d);
            }
            if (worst > 6) far++;
        }
        double mean = sum / (3.0 * n);
        assertTrue(far <= n * farShare, what + ": " + far + " of " + n + " pixels differ by more than 6 levels");
        assertTrue(mean <= 1.5, what + ": mean channel difference " + mean);
    }

    @Test
    void linearGradientsMatchJava2D() {
        CycleMethod[] java = {CycleMethod.NO_CYCLE};
        int[] cycles = {0};
        for (int k = 0; k < java.length; k++) {
            try (Surface s = new Surface(W, H).antiAliased()) {
                WYR.setGradient(s.g, 2, cycles[k], new double[] {40, 30, 110, 60}, STOPS, COLOURS, null);
                WYR.fillRect(s.g, 0, 0, W, H);
                int[] expected = java2d(new LinearGradientPaint(new Point2D.Double(40, 30), new Point2D.Double(110, 60),
                        fractions(), colours(), java[k]));
                assertClose(expected, s.shown(), "linear, cycle " + cycles[k], 0.01, i -> true);
            }
        }
    }

    /**
     * Within one period from P1 repeating and reflecting gradients are the
     * padded one, byte for byte. (Beyond it they fold or wrap the table one
     * entry away from Java2D's modulo of t, so Java2D is no oracle there.)
     */
    @Test
    void repeatAndReflectMatchPadWithinTheFirstPeriod() {
        int[][] shown = new int[3][];
        for (int cycle = 0; cycle < 3; cycle++) {
            try (Surface s = new Surface(W, H).antiAliased()) {
                WYR.setGradient(s.g, 2, cycle, new double[] {40, 30, 110, 60}, STOPS, COLOURS, null);
                WYR.fillRect(s.g, 0, 0, W, H);
                shown[cycle] = s.shown();
            }
        }
        int compared = 0;
        for (int i = 0; i < W * H; i++) {
            double t = ((i % W + 0.5 - 40) * 70 + (i / W + 0.5 - 30) * 30) / (70.0 * 70 + 30 * 30);
            if (t < 0.01 || t > 0.99) continue;
            assertEquals(shown[0][i], shown[1][i], "repeat, pixel " + i);
            assertEquals(shown[0][i], shown[2][i], "reflect, pixel " + i);
            compared++;
        }
        assertTrue(compared > 1000);
    }

    @Test
    void radialGradientsMatchJava2D() {
        double cx = 100, cy = 60, r = 50;
        double[][] foci = {{cx, cy}, {cx + 20, cy - 10}};
        for (double[] f : foci) {
            try (Surface s = new Surface(W, H).antiAliased()) {
                WYR.setGradient(s.g, 1, 0, new double[] {cx, cy, cx + r, cy, f[0], f[1]}, STOPS, COLOURS, null);
                WYR.fillRect(s.g, 0, 0, W, H);
                int[] expected = java2d(new RadialGradientPaint(new Point2D.Double(cx, cy), (float) r,
                        new Point2D.Double(f[0], f[1]), fractions(), colours(), CycleMethod.NO_CYCLE));
                // Java2D's radial fill takes its square roots from a table
                // with linear interpolation: a few per cent of pixels land
                // one or two entries away.
                assertClose(expected, s.shown(), "radial, focus " + f[0] + "," + f[1], 0.05, i -> true);
            }
        }
    }

    @Test
    void badArgumentsLeaveThePaintInForce() {
        double[] nan = {Double.NaN, 0, 10, 0, 0, 0};
        try (Surface s = new Surface(W, H).antiAliased()) {
            WYR.setPaint(s.g, 0xFF336699);
            WYR.setGradient(0, 2, 0, new double[] {0, 0, 10, 0}, STOPS, COLOURS, null);
            WYR.setGradient(s.g, 2, 0, new double[] {0, 0, 10, 0}, null, COLOURS, null);
            WYR.setGradient(s.g, 2, 0, new double[] {0, 0, 10, 0}, new int[0], COLOURS, null);
            WYR.setGradient(s.g, 2, 0, new double[] {0, 0, 10, 0}, STOPS, new int[2], null);
            WYR.setGradient(s.g, 2, 0, null, STOPS, COLOURS, null);
            WYR.setGradient(s.g, 2, 0, new double[] {0, 0, 10}, STOPS, COLOURS, null);
            WYR.setGradient(s.g, 1, 0, new double[] {0, 0, 10, 0, 0}, STOPS, COLOURS, null);
            WYR.setGradient(s.g, 2, 0, new double[] {0, 0, 10, 0}, STOPS, COLOURS, new double[5]);
            WYR.setGradient(s.g, 2, 0, nan, STOPS, COLOURS, null);
            WYR.setGradient(s.g, 2, 0, new double[] {0, 0, 10, 0}, STOPS, COLOURS,
                    new double[] {1, 0, 0, Double.POSITIVE_INFINITY, 0, 0});
            WYR.fillRect(s.g, 0, 0, W, H);
            int[] p = s.shown();
            for (int v : p) assertEquals(0x336699, v);
        }
    }

    @Test
    void degenerateGradientsStillFill() {
        try (Surface s = new Surface(W, H).antiAliased()) {
            // P1 = P2: the first colour.
            WYR.setGradient(s.g, 1, 1, new double[] {50, 50, 50, 50, 60, 60}, STOPS, COLOURS, null);
            WYR.fillRect(s.g, 0, 0, W, H);
            for (int v : s.shown()) assertEquals(COLOURS[0] & 0xFFFFFF, v);
            // A million stops, odd codes, extreme scales: a fill that finishes.
            int[] many = new int[1_000_000];
            int[] manyColours = new int[many.length];
            for (int i = 0; i < many.length; i++) {
                many[i] = i;
                manyColours[i] = 0xFF000000 | i;
            }
            WYR.setGradient(s.g, 0x102, 0x101, new double[] {0, 0, 1e-6, 0}, many, manyColours, new double[] {1e12, 0, 0, 1e12, 0, 0});
            WYR.fillRect(s.g, 0, 0, W, H);
            WYR.setGradient(s.g, -1, 3, new double[] {1e300, 0, -1e300, 0}, STOPS, COLOURS, null);
            WYR.fillRect(s.g, 0, 0, W, H);
        }
    }
}
