package com.brenk.wyr;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;

import com.brenk.wyr.internal.WYR;
import com.brenk.wyr.platform.MemoryDC;
import java.util.Arrays;
import org.junit.jupiter.api.Test;

/**
 * Compositing rules and solid paint seen through a memory DC. The blit shows
 * the premultiplied colour and drops alpha.
 */
class CompositeTest {
    private static final int SIZE = 8;

    /** A buffer, an image and a graphics context, with the pixels read back through a memory DC. */
    private static final class Surface implements AutoCloseable {
        final int buffer;
        final int image;
        final int g;

        Surface(int clearArgb) {
            buffer = WYR.createDataBuffer(SIZE, SIZE, clearArgb);
            image = WYR.createNativeImage(buffer);
            g = WYR.createGraphics(image);
            WYR.clearDataBuffer(buffer, clearArgb);
        }

        int[] shown() {
            try (MemoryDC dc = new MemoryDC(SIZE, SIZE)) {
                dc.fill(0xABCDEF);
                WYR.SetDIBitsToDevice(dc.hdc, image, 0, 0, SIZE, SIZE, 0, 0);
                return dc.pixels();
            }
        }

        int shown(int x, int y) {
            return shown()[y * SIZE + x];
        }

        @Override
        public void close() {
            WYR.deleteGraphics(g);
            WYR.deleteNativeImage(image);
            WYR.deleteDataBuffer(buffer);
        }
    }

    /** Whether filled shapes reach the buffer in this build. */
    @Test
    void entryPointsIgnoreAZeroHandle() {
        WYR.setComposite(0, 1, 0.5f);
        WYR.setPaint(0, 0xFFFFFFFF);
        try (Surface s = new Surface(0xFF102030)) {
            WYR.setComposite(s.buffer, 1, 0.5f); // a buffer is not a graphics context
            WYR.setComposite(s.g, 1000, Float.NaN);
            WYR.setComposite(s.g, -5, -3f);
            WYR.setPaint(s.g, 0x12345678);
            WYR.fillRect(s.g, 0, 0, SIZE, SIZE);
        }
    }

    @Test
    void dstRuleLeavesTheBufferUnchanged() {
        try (Surface s = new Surface(0xFF336699)) {
            WYR.setComposite(s.g, 9, 1.0f);
            WYR.setPaint(s.g, 0xFFFFFFFF);
            WYR.fillRect(s.g, 0, 0, SIZE, SIZE);
            int[] expected = new int[SIZE * SIZE];
            Arrays.fill(expected, 0x336699);
            assertArrayEquals(expected, s.shown());
        }
    }

    @Test
    void srcOverOfHalfTransparentRedShowsPremultipliedRed() {
        try (Surface s = new Surface(0x00000000)) {
            WYR.setPaint(s.g, 0x80FF0000);
            WYR.fillRect(s.g, 2, 2, 4, 4);
            assertEquals(0x800000, s.shown(3, 3));
            assertEquals(0x000000, s.shown(1, 1));
        }
    }

    @Test
    void extraAlphaHalvesAnOpaqueColour() {
        try (Surface s = new Surface(0xFF000000)) {
            WYR.setPaint(s.g, 0xFFFF0000);
            WYR.setComposite(s.g, 3, 0.5f);
            WYR.fillRect(s.g, 0, 0, SIZE, SIZE);
            assertEquals(0x800000, s.shown(4, 4));
            WYR.setComposite(s.g, 3, 0.0f);
            WYR.setPaint(s.g, 0xFFFFFFFF);
            WYR.fillRect(s.g, 0, 0, SIZE, SIZE);
            assertEquals(0x800000, s.shown(4, 4));
        }
    }

    @Test
    void clearAndTransparentSrcEmptyTheCoveredPixels() {
        for (int[] ruleAndColour : new int[][] {{1, 0xFF00FF00}, {2, 0x00FFFFFF}}) {
            try (Surface s = new Surface(0xFF336699)) {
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
        for (int rule : new int[] {3, 0, 27}) {
            try (Surface s = new Surface(0xC8643228)) {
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
        try (Surface s = new Surface(0xFF4080C0)) {
            WYR.setComposite(s.g, 24, 1.0f);
            WYR.setPaint(s.g, 0xFF4080C0);
            WYR.fillRect(s.g, 0, 0, SIZE, SIZE);
            assertEquals(0x000000, s.shown(5, 5));
        }
    }
}
