package com.brenk.wyr;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.brenk.wyr.GeoTestSupport.Path;
import com.brenk.wyr.internal.WYR;
import java.util.function.IntConsumer;
import org.junit.jupiter.api.Test;

/** Filled and outlined shapes seen through the memory DC. */
class ShapeDrawingTest {
    private static int[] drawn(int size, boolean aa, IntConsumer draw) {
        try (Surface s = new Surface(size, size)) {
            if (aa) s.antiAliased();
            draw.accept(s.g);
            return s.shown();
        }
    }

    @Test
    void fillRectCoversExactlyItsPixels() {
        try (Surface s = new Surface(20, 20)) {
            WYR.fillRect(s.g, 2, 3, 4, 5);
            int[] p = s.shown();
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x) {
                    boolean in = x >= 2 && x < 6 && y >= 3 && y < 8;
                    assertEquals(in ? GeoTestSupport.BLACK : GeoTestSupport.WHITE, p[y * 20 + x], x + "," + y);
                }
        }
    }

    @Test
    void degenerateSizes() {
        int[] blank = drawn(40, true, g -> {});
        assertArrayEquals(blank, drawn(40, true, g -> WYR.drawRect(g, 10, 10, -1, 5)));
        assertArrayEquals(blank, drawn(40, true, g -> WYR.fillRect(g, 10, 10, 0, 5)));
        assertArrayEquals(blank, drawn(40, true, g -> WYR.fillOval(g, 10, 10, 5, -5)));
        assertArrayEquals(blank, drawn(40, true, g -> WYR.drawOval(g, 10, 10, 0, 0)));
        int[] line = drawn(40, true, g -> WYR.drawLine(g, 10, 10, 10, 15));
        assertArrayEquals(line, drawn(40, true, g -> WYR.drawRect(g, 10, 10, 0, 5)));
        assertArrayEquals(line, drawn(40, true, g -> WYR.drawRoundRect(g, 10, 10, 0, 5, 3, 3)));
        int[] oval = drawn(40, true, g -> WYR.fillOval(g, 5, 5, 30, 20));
        assertArrayEquals(oval, drawn(40, true, g -> WYR.fillArc(g, 5, 5, 30, 20, 10, 360)));
        assertArrayEquals(oval, drawn(40, true, g -> WYR.fillArc(g, 5, 5, 30, 20, 10, -400)));
        // Two points: drawPolygon strokes an open line, fillPolygon draws nothing.
        int[] xs = {5, 30}, ys = {20, 20};
        assertArrayEquals(drawn(40, true, g -> WYR.drawPolyline(g, 2, xs, ys)), drawn(40, true, g -> WYR.drawPolygon(g, 2, xs, ys)));
        assertArrayEquals(blank, drawn(40, true, g -> WYR.fillPolygon(g, 2, xs, ys)));
    }

    @Test
    void fillArcFromZeroOverNinetyIsTheUpperRightQuarter() {
        int[] p = drawn(100, true, g -> WYR.fillArc(g, 0, 0, 100, 100, 0, 90));
        assertEquals(GeoTestSupport.BLACK, p[25 * 100 + 75]);
        assertEquals(GeoTestSupport.WHITE, p[25 * 100 + 25]);
        assertEquals(GeoTestSupport.WHITE, p[75 * 100 + 25]);
        assertEquals(GeoTestSupport.WHITE, p[75 * 100 + 75]);
        int[] q = drawn(100, true, g -> WYR.fillArc(g, 0, 0, 100, 100, 90, 90));
        assertEquals(GeoTestSupport.BLACK, q[75 * 100 + 75]);
        assertEquals(GeoTestSupport.WHITE, q[25 * 100 + 75]);
    }

    @Test
    void antiAliasedCircleCoversItsAreaAndAliasedEdgesAreHard() {
        try (Surface s = new Surface(100, 100).antiAliased()) {
            WYR.fillOval(s.g, 10, 10, 80, 80);
            long sum = 0;
            for (int d : s.darkness()) sum += d;
            double expected = Math.PI * 40 * 40 * 255;
            assertEquals(expected, sum, expected * 0.005);
        }
        try (Surface s = new Surface(100, 100)) {
            WYR.fillOval(s.g, 10, 10, 80, 77);
            for (int d : s.darkness()) assertTrue(d == 0 || d == 255, "aliased value " + d);
        }
    }

    @Test
    void circleUnderALargeScaleIsAsRoundAsALargeOne() {
        int[] big = drawn(100, true, g -> WYR.fillOval(g, 10, 10, 80, 80));
        try (Surface s = new Surface(100, 100).antiAliased()) {
            // The unit circle's box scaled by 80 and moved to (10, 10).
            WYR.setTransform(s.g, new double[] {80, 0, 0, 80, 10, 10});
            WYR.fillOval(s.g, 0, 0, 1, 1);
            int[] p = s.shown();
            int worst = 0;
            for (int i = 0; i < p.length; ++i) worst = Math.max(worst, Math.abs((p[i] & 0xFF) - (big[i] & 0xFF)));
            assertTrue(worst <= 3, "largest difference " + worst);
        }
    }

    @Test
    void evenOddOfAPathStaysForLaterFills() {
        try (Surface s = new Surface(60, 60)) {
            Path nested = Path.rect(10, 10, 50, 50);
            nested.move(20, 20).line(40, 20).line(40, 40).line(20, 40).close();
            nested.draw(s.g, false, 1);
            assertEquals(GeoTestSupport.WHITE, s.shown()[30 * 60 + 30]);
            WYR.clearDataBuffer(s.buffer, 0xFFFFFFFF);
            int[] xs = new int[5], ys = new int[5];
            for (int i = 0; i < 5; ++i) {
                double a = -Math.PI / 2 + i * 4 * Math.PI / 5;
                xs[i] = (int) Math.round(30 + 25 * Math.cos(a));
                ys[i] = (int) Math.round(30 + 25 * Math.sin(a));
            }
            WYR.fillPolygon(s.g, 5, xs, ys);
            assertEquals(GeoTestSupport.WHITE, s.shown()[30 * 60 + 30], "the doubly wound centre stays empty");
            new Path().move(0, 0).line(1, 1).draw(s.g, false, 2); // a stroke sets non-zero again
            WYR.fillPolygon(s.g, 5, xs, ys);
            assertEquals(GeoTestSupport.BLACK, s.shown()[30 * 60 + 30]);
        }
    }

    @Test
    void hostileCoordinatesEndQuicklyAndDrawTheVisiblePart() {
        double[] hostile = {Double.NaN, Double.POSITIVE_INFINITY, Double.NEGATIVE_INFINITY, 1e30, -1e30, 1e300, -1e300};
        try (Surface s = new Surface(40, 40).antiAliased()) {
            for (double v : hostile) {
                new Path().move(10, 10).cubic(v, 10, v, 30, 10, 30).line(v, -v).close().draw(s.g, true, 1);
                new Path().move(v, 10).line(30, v).draw(s.g, true, 2);
                WYR.setTransform(s.g, new double[] {v, 0, 0, v, 0, 0});
                WYR.fillOval(s.g, 1, 1, 10, 10);
                WYR.drawArc(s.g, 1, 1, 10, 10, 0, 270);
                WYR.setTransform(s.g, null);
            }
            int max = Integer.MAX_VALUE, min = Integer.MIN_VALUE;
            WYR.drawRoundRect(s.g, min, min, max, max, max, max);
            WYR.fillRoundRect(s.g, min, min, max, max, max, max);
            WYR.fillArc(s.g, min, min, max, max, max, min);
            WYR.drawLine(s.g, min, min, max, max);
        }
        try (Surface s = new Surface(40, 30)) {
            WYR.fillRect(s.g, Integer.MIN_VALUE / 2, Integer.MIN_VALUE / 2, Integer.MAX_VALUE, Integer.MAX_VALUE);
            assertEquals(40 * 30, s.changed());
        }
        try (Surface s = new Surface(40, 30)) {
            new Path().move(-1e300, -1e300).line(1e300, -1e300).line(1e300, 1e300).line(-1e300, 1e300).close().draw(s.g, true, 1);
            assertEquals(40 * 30, s.changed());
        }
        try (Surface s = new Surface(40, 30)) {
            WYR.setTransform(s.g, new double[] {0, 0, 0, 0, 5, 5});
            WYR.fillRect(s.g, 0, 0, 40, 30);
            WYR.drawRect(s.g, 0, 0, 40, 30);
            assertEquals(0, s.changed());
        }
    }

    @Test
    void shortArraysDrawNothing() {
        try (Surface s = new Surface(40, 40)) {
            WYR.drawPath(s.g, 3, new byte[] {0, 1}, new double[] {0, 0, 40, 40}, true, 1);
            WYR.drawPath(s.g, 3, new byte[] {0, 1, 1}, new double[] {0, 0, 40, 0, 40}, true, 1);
            WYR.drawPath(s.g, 1, null, new double[] {0, 0}, true, 1);
            WYR.fillPolygon(s.g, 4, new int[] {0, 40, 40}, new int[] {0, 0, 40, 40});
            assertEquals(0, s.changed());
        }
    }
}
