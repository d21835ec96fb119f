package com.brenk.wyr;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;

import com.brenk.wyr.internal.WYR;
import com.brenk.wyr.platform.MemoryDC;
import org.junit.jupiter.api.Test;

/**
 * The public constant classes carry the numbers the library takes, and their
 * array factories build arrays the library reads as meant.
 */
class PublicConstantsTest {
    @Test
    void constantsAreTheNumbersTheCallsTake() {
        int[][] pairs = {
            {Hints.ANTIALIAS, 1}, {Hints.RESERVED_2, 2}, {Hints.CLIP_ANTIALIAS, 4}, {Hints.DEVICE_PEN, 8},
            {Hints.STROKE_CONTROL, 0x600}, {Hints.INTERPOLATION, 0xF800}, {Hints.BILINEAR, 1}, {Hints.BLACKMAN, 16},
            {PathSegments.MOVE_TO, 0}, {PathSegments.LINE_TO, 1}, {PathSegments.QUAD_TO, 2}, {PathSegments.CUBIC_TO, 3},
            {PathSegments.CLOSE, 4}, {PathSegments.FILL, 1}, {PathSegments.STROKE, 2}, {PathSegments.CURVES, 0x20},
            {PathSegments.NO_CURVES, 0x40},
            {Gradients.RADIAL, 1}, {Gradients.LINEAR, 2}, {Gradients.DIAMOND, 3}, {Gradients.CONIC, 4},
            {Gradients.XY, 5}, {Gradients.SQRT_XY, 6}, {Gradients.PAD, 0}, {Gradients.REPEAT, 1}, {Gradients.REFLECT, 2},
            {TextureWraps.REPEAT_BOTH, 0x101}, {TextureWraps.REFLECT_BOTH, 0x202}, {TextureWraps.word(1, 2), 0x102},
            {Pens.CAP_BUTT, 0}, {Pens.CAP_ROUND, 1}, {Pens.CAP_SQUARE, 2},
            {Pens.JOIN_MITER, 0}, {Pens.JOIN_ROUND, 1}, {Pens.JOIN_BEVEL, 2},
            {ImageInfo.TYPE_INT_RGB, 1}, {ImageInfo.TYPE_USHORT_555_RGB, 9},
        };
        for (int i = 0; i < pairs.length; i++) assertEquals(pairs[i][1], pairs[i][0], "pair " + i);
        int[] rules = {Rules.CLEAR, Rules.SRC, Rules.SRC_OVER, Rules.DST_OVER, Rules.SRC_IN, Rules.DST_IN, Rules.SRC_OUT,
            Rules.DST_OUT, Rules.DST, Rules.SRC_ATOP, Rules.DST_ATOP, Rules.XOR, Rules.PLUS, Rules.MINUS, Rules.MULTIPLY,
            Rules.SCREEN, Rules.OVERLAY, Rules.DARKEN, Rules.LIGHTEN, Rules.COLOR_DODGE, Rules.COLOR_BURN,
            Rules.HARD_LIGHT, Rules.SOFT_LIGHT, Rules.DIFFERENCE, Rules.EXCLUSION, Rules.CONTRAST};
        for (int i = 0; i < rules.length; i++) assertEquals(i + 1, rules[i]);
        assertEquals(PathSegments.FILL | PathSegments.CURVES,
                PathSegments.flags(true, false, new byte[] {PathSegments.MOVE_TO, PathSegments.QUAD_TO}, 2));
        assertEquals(PathSegments.STROKE | PathSegments.NO_CURVES,
                PathSegments.flags(false, true, new byte[] {PathSegments.MOVE_TO, PathSegments.LINE_TO, PathSegments.CUBIC_TO}, 2));
    }

    @Test
    void factoryArraysDrawAndFillAsMeant() {
        int buffer = WYR.createDataBuffer(4, 2, 0xFF000000), image = WYR.createNativeImage(buffer), g = WYR.createGraphics(image);
        try (MemoryDC dc = new MemoryDC(4, 2)) {
            // An ARGB int array drawn 1:1 through intArgb's info.
            int[] argb = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};
            WYR.drawAWTImage(g, ImageInfo.intArgb(4, 2), null, argb);
            WYR.SetDIBitsToDevice(dc.hdc, image, 0, 0, 4, 2, 0, 0);
            int[] rgb = new int[8];
            for (int i = 0; i < 8; i++) rgb[i] = argb[i] & 0xFFFFFF;
            assertArrayEquals(rgb, dc.pixels());
            // Regions.of counts rows from the bottom of the buffer's memory.
            WYR.setData(buffer, Regions.of(1, 0, 2, 1, 4, 2), 0xFF112233);
            WYR.SetDIBitsToDevice(dc.hdc, image, 0, 0, 4, 2, 0, 0);
            assertEquals(0x112233, dc.pixel(1, 1));
            assertEquals(0x112233, dc.pixel(2, 1));
            assertEquals(0x102030, dc.pixel(0, 1));
            WYR.setData(buffer, Regions.whole(4, 2), 0xFF445566);
            WYR.SetDIBitsToDevice(dc.hdc, image, 0, 0, 4, 2, 0, 0);
            assertEquals(0x445566, dc.pixel(3, 0));
        } finally {
            WYR.deleteGraphics(g);
            WYR.deleteNativeImage(image);
            WYR.deleteDataBuffer(buffer);
        }
    }
}
