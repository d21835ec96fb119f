package com.brenk.wyr;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;

import com.brenk.wyr.internal.WYR;
import java.util.Arrays;
import org.junit.jupiter.api.Test;

/**
 * Compositing rules and solid paint seen through a memory DC. The blit shows
 * the premultiplied colour and drops alpha.
 */
class CompositeTest {
    private static final int SIZE = 8;

    private static Surface surface(int clearArgb) {
        return new Surface(SIZE, SIZE, clearArgb);
    }

    @Test
    void entryPointsIgnoreAZeroOrForeignHandle() {
        WYR.setComposite(0, Rule.CLEAR, 0.5f);
        WYR.setPaint(0, 0xFFFFFFFF);
        WYR.fillRect(0, 0, 0, SIZE, SIZE);
        try (Surface s = surface(0xFF102030)) {
            WYR.setPaint(s.g, 0xFF00FF00);
            WYR.fillRect(s.g, 0, 0, 1, 1);  // the buffer gets its pixels
            // A buffer or an image handle is not a graphics context: nothing is drawn or changed.
            for (int h : new int[] {s.buffer, s.image}) {
                WYR.setComposite(h, Rule.CLEAR, 0.5f);
                WYR.setPaint(h, 0xFFFF0000);
                WYR.fillRect(h, 0, 0, SIZE, SIZE);
            }
            int[] expected = new int[SIZE * SIZE];
            Arrays.fill(expected, 0x102030);
            expected[0] = 0x00FF00;
            assertArrayEquals(expected, s.blit());
            // ... and the context still draws with its own paint and src-over.
            WYR.fillRect(s.g, 0, 0, SIZE, SIZE);
            Arrays.fill(expected, 0x00FF00);
            assertArrayEquals(expected, s.blit());
        }
    }

    @Test
    void ruleAndExtraAlphaOutsideTheirRangesDrawSrcOverClamped() {
        try (Surface s = surface(0xFF102030)) {
            WYR.setPaint(s.g, 0xFFC08040);
            WYR.setComposite(s.g, 1000, 7f);  // src-over, alpha 1
            WYR.fillRect(s.g, 0, 0, 4, SIZE);
            WYR.setComposite(s.g, -5, -3f);   // src-over, alpha 0: nothing
            WYR.fillRect(s.g, 4, 0, 4, SIZE);
            assertEquals(0xC08040, s.shown(1, 1));
            assertEquals(0x102030, s.shown(5, 1));
            WYR.setComposite(s.g, Rule.SRC_OVER, Float.NaN);  // must not crash; what it draws is not fixed
            WYR.fillRect(s.g, 0, 0, SIZE, SIZE);
        }
    }

    @Test
    void dstRuleLeavesTheBufferUnchanged() {
        try (Surface s = surface(0xFF336699)) {
            WYR.setComposite(s.g, Rule.DST, 1.0f);
            WYR.setPaint(s.g, 0xFFFFFFFF);
            WYR.fillRect(s.g, 0, 0, SIZE, SIZE);
            int[] expected = new int[SIZE * SIZE];
            Arrays.fill(expected, 0x336699);
            assertArrayEquals(expected, s.shown());
        }
    }

    @Test
    void srcOverOfHalfTransparentRedShowsPremultipliedRed() {
        try (Surface s = surface(0x00000000)) {
            WYR.setPaint(s.g, 0x80FF0000);
            WYR.fillRect(s.g, 2, 2, 4, 4);
            assertEquals(0x800000, s.shown(3, 3));
            assertEquals(0x000000, s.shown(1, 1));
        }
    }

    @Test
    void extraAlphaHalvesAnOpaqueColour() {
        try (Surface s = surface(0xFF000000)) {
            WYR.setPaint(s.g, 0xFFFF0000);
            WYR.setComposite(s.g, Rule.SRC_OVER, 0.5f);
            WYR.fillRect(s.g, 0, 0, SIZE, SIZE);
            assertEquals(0x800000, s.shown(4, 4));
            WYR.setComposite(s.g, Rule.SRC_OVER, 0.0f);
            WYR.setPaint(s.g, 0xFFFFFFFF);
            WYR.fillRect(s.g, 0, 0, SIZE, SIZE);
            assertEquals(0x800000, s.shown(4, 4));
        }
    }

    @Test
    void clearAndTransparentSrcEmptyTheCoveredPixels() {
        for (int[] ruleAndColour : new int[][] {{Rule.CLEAR, 0xFF00FF00}, {Rule.SRC, 0x00FFFFFF}}) {
            try (Surface s = surface(0xFF336699)) {
                WYR.setComposite(s.g, ruleAndColour[0], 1.0f);
                WYR.setPaint(s.g, ruleAndColour[1]);
                WYR.fillRect(s.g, 2, 2, 4, 4);
                assertEquals(0x000000, s.shown(3, 3), "rule " + ruleAndColour[0]);
                assertEquals(0x336699, s.shown(1, 1), "rule " + ruleAndColour[0]);
            }
        }
    }

    @Test
    void rulesOutsideTheTableDrawSrcOver() {
        int[] srcOver = null;
        for (int rule : new int[] {Rule.SRC_OVER, 0, 27}) {
            try (Surface s = surface(0xC8643228)) {
                WYR.setComposite(s.g, rule, 1.0f);
                WYR.setPaint(s.g, 0x9050A0F0);
                WYR.fillRect(s.g, 1, 1, 5, 6);
                int[] shown = s.shown();
                if (srcOver == null) srcOver = shown;
                else assertArrayEquals(srcOver, shown, "rule " + rule);
            }
        }
    }

    @Test
    void differenceOfAColourWithItselfIsBlack() {
        try (Surface s = surface(0xFF4080C0)) {
            WYR.setComposite(s.g, Rule.DIFFERENCE, 1.0f);
            WYR.setPaint(s.g, 0xFF4080C0);
            WYR.fillRect(s.g, 0, 0, SIZE, SIZE);
            assertEquals(0x000000, s.shown(5, 5));
        }
    }
}
