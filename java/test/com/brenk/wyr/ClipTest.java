package com.brenk.wyr;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.brenk.wyr.GeoTestSupport.Path;
import com.brenk.wyr.internal.WYR;
import org.junit.jupiter.api.Test;

/** setClip seen through the memory DC. */
class ClipTest {
    private static Path triangle() {
        return new Path().move(10, 10).line(90, 20).line(30, 90).close();
    }

    @Test
    void rectangleClipLimitsFills() {
        try (Surface s = new Surface(100, 50)) {
            WYR.setClip(s.g, 4, null, new double[] {60, 40, 20, 10}, true);
            WYR.fillRect(s.g, 0, 0, 100, 50);
            int[] p = s.shown();
            assertEquals(40 * 30, s.changed());
            assertEquals(GeoTestSupport.BLACK, p[10 * 100 + 20]);
            assertEquals(GeoTestSupport.WHITE, p[10 * 100 + 19]);
            WYR.setClip(s.g, 4, null, new double[] {50, 50, 50, 80}, true); // zero width
            WYR.clearDataBuffer(s.buffer, 0xFFFFFFFF);
            WYR.fillRect(s.g, 0, 0, 100, 50);
            assertEquals(0, s.changed());
            WYR.setClip(s.g, 0, null, null, true); // reset
            WYR.fillRect(s.g, 0, 0, 100, 50);
            assertEquals(100 * 50, s.changed());
        }
    }

    @Test
    void triangleClipHasHardEdgesUnlessClipAntialias() {
        int[] partial = new int[2];
        int[] full = new int[2];
        for (int soft = 0; soft < 2; ++soft) {
            try (Surface s = new Surface(100, 100).antiAliased()) {
                WYR.setHint(s.g, Hint.CLIP_ANTIALIAS, soft);
                triangle().clip(s.g, true);
                WYR.fillRect(s.g, 0, 0, 100, 100);
                for (int d : s.darkness()) {
                    if (d == 255) full[soft]++;
                    else if (d != 0) partial[soft]++;
                }
            }
        }
        assertEquals(0, partial[0]);
        assertTrue(partial[1] > 100, "soft edges: " + partial[1]);
        assertEquals(full[0], full[1]);
    }

    @Test
    void strayEmptyOrNonFinitePathsClipEverything() {
        Path[] paths = {
            new Path().line(10, 10).line(50, 10).line(50, 50).close(),
            new Path().move(10, 10).line(Double.NaN, 10).line(50, 50).close(),
            new Path().move(10, 10).line(Double.POSITIVE_INFINITY, 10).line(50, 50).close(),
            new Path().move(200, 200).line(300, 200).line(300, 300).close(),
        };
        for (Path p : paths) {
            try (Surface s = new Surface(60, 60)) {
                p.clip(s.g, true);
                WYR.fillRect(s.g, 0, 0, 60, 60);
                assertEquals(0, s.changed());
            }
        }
    }

    @Test
    void hugeClipPathsClipToTheirVisiblePart() {
        try (Surface s = new Surface(60, 60)) {
            new Path().move(30, -1e300).cubic(1e300, -1e300, 1e300, 1e300, 30, 1e300).close().clip(s.g, true);
            WYR.fillRect(s.g, 0, 0, 60, 60);
            int[] p = s.shown();
            assertEquals(GeoTestSupport.BLACK, p[30 * 60 + 45]);
            assertEquals(GeoTestSupport.WHITE, p[30 * 60 + 15]);
        }
    }

    @Test
    void clipFillRuleIsTheClipsOwn() {
        for (boolean nonZero : new boolean[] {true, false}) {
            try (Surface s = new Surface(60, 60)) {
                Path nested = Path.rect(5, 5, 55, 55);
                nested.move(20, 20).line(40, 20).line(40, 40).line(20, 40).close();
                nested.clip(s.g, nonZero);
                WYR.fillRect(s.g, 0, 0, 60, 60);
                int[] p = s.shown();
                assertEquals(nonZero ? GeoTestSupport.BLACK : GeoTestSupport.WHITE, p[30 * 60 + 30]);
                assertEquals(GeoTestSupport.BLACK, p[10 * 60 + 10]);
            }
        }
    }
}
