package com.brenk.wyr;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;

import com.brenk.wyr.internal.WYR;
import org.junit.jupiter.api.Test;

/** Line patterns from the JVM (under -Xcheck:jni): the band along a line, the fill, bad handles and numbers. */
class LinePatternTest {
    private static int colour(int x, int y) {
        return 0xFF000000 | (x * 15) << 16 | (y * 40) << 8 | (x * 7 + y * 11);
    }

    /** A 16 x 6 image with an opaque colour of its own at every pixel. */
    private static Surface pattern() {
        Surface p = new Surface(16, 6);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 16; ++x) {
                p.paint(colour(x, y));
                WYR.fillRect(p.g, x, y, 1, 1);
            }
        return p;
    }

    @Test
    void aSixteenBySixPatternMakesASixRowBandRepeatedAlongTheLine() {
        try (Surface p = pattern(); Surface s = new Surface(80, 24)) {
            WYR.setLinePattern(s.g, p.image, 0, 0, 0);
            WYR.setHintValue(s.g, Hint.INTERPOLATION, 0);
            WYR.drawLine(s.g, 8, 10, 72, 10);
            int[] shown = s.shown();
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 80; ++x) {
                    boolean band = y >= 7 && y <= 12 && x >= 8 && x < 72;
                    int want = band ? colour((x - 8) % 16, y - 7) & 0xFFFFFF : 0xFFFFFF;
                    assertEquals(want, shown[y * 80 + x], x + "," + y);
                }
        }
    }

    @Test
    void fillsTileThePatternAndBadInputKeepsThePaint() {
        try (Surface p = pattern(); Surface s = new Surface(40, 12)) {
            WYR.setLinePattern(s.g, p.image, Double.NaN, Double.POSITIVE_INFINITY, -1e300);
            WYR.setLinePattern(s.g, 0, 0, 0, 0);
            WYR.setLinePattern(0, p.image, 0, 0, 0);
            WYR.setLinePattern(s.g, p.buffer, 0, 0, 0);
            WYR.fillRect(s.g, 0, 0, 40, 12);
            int[] shown = s.shown();
            int[] want = new int[40 * 12];
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 40; ++x) want[y * 40 + x] = colour(x % 16, y % 6) & 0xFFFFFF;
            assertArrayEquals(want, shown);
        }
    }
}
