package com.brenk.wyr;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;

import com.brenk.wyr.internal.WYR;
import com.brenk.wyr.platform.MemoryDC;
import org.junit.jupiter.api.Test;

/**
 * The image and texture entry points from the JVM (under -Xcheck:jni):
 * native images, AWT and SWT data and textures reach the pixels, and bad
 * arrays or handles draw nothing.
 */
class ImageEntriesTest {
    private static final int SIZE = 12;

    private static final class Surface implements AutoCloseable {
        final int buffer = WYR.createDataBuffer(SIZE, SIZE, 0xFFFFFFFF);
        final int image = WYR.createNativeImage(buffer);
        final int g = WYR.createGraphics(image);

        Surface() {
            WYR.setPaint(g, 0xFFFFFFFF);
            WYR.fillRect(g, 0, 0, SIZE, SIZE);
        }

        int[] shown() {
            try (MemoryDC dc = new MemoryDC(SIZE, SIZE)) {
                WYR.SetDIBitsToDevice(dc.hdc, image, 0, 0, SIZE, SIZE, 0, 0);
                return dc.pixels();
            }
        }

        @Override
        public void close() {
            WYR.deleteGraphics(g);
            WYR.deleteNativeImage(image);
            WYR.deleteDataBuffer(buffer);
        }
    }

    /** A 3x2 picture, opaque, distinct colours. */
    private static final int[] PICTURE = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF};

    private static int[] argb(int[] rgb) {
        int[] out = new int[rgb.length];
        for (int i = 0; i < rgb.length; ++i) out[i] = 0xFF000000 | rgb[i];
        return out;
    }

    @Test
    void awtPixelsAndANativeImageDrawTheSame() {
        try (Surface a = new Surface(); Surface b = new Surface()) {
            int[] info = {0, 3, 2, 32, 12, 0, 2};
            WYR.drawAWTImage(a.g, info, new double[] {1, 0, 0, 1, 4, 5}, argb(PICTURE));
            assertEquals(0xFF0000, a.shown()[5 * SIZE + 4]);
            assertEquals(0xFF00FF, a.shown()[6 * SIZE + 6]);
            // The same picture as a native image, drawn 1:1 and scaled.
            int buffer = WYR.createDataBuffer(3, 2, 0);
            int image = WYR.createNativeImage(buffer);
            int g = WYR.createGraphics(image);
            WYR.setComposite(g, 2, 1f); // src
            WYR.drawAWTImage(g, info, null, argb(PICTURE));
            WYR.deleteGraphics(g);
            WYR.drawImage(b.g, image, new double[] {1, 0, 0, 1, 4, 5});
            assertArrayEquals(a.shown(), b.shown());
            WYR.drawImage(b.g, image, new double[] {2, 0, 0, 2, 0, 0});
            assertEquals(0x00FFFF, b.shown()[3 * SIZE + 2]);
            WYR.deleteNativeImage(image);
            WYR.deleteDataBuffer(buffer);
        }
    }

    @Test
    void swtIndexedDataDrawsThroughATransform() {
        try (Surface s = new Surface()) {
            int[] info = {0, 2, 1, 8, 4, -1, -1};
            byte[] data = {1, 0, 0, 0};
            WYR.drawSWTImage(s.g, info, new double[] {0, 2, -2, 0, 6, 2}, data, new int[] {0x000080, 0x800000}, null);
            // Rotated a quarter turn and doubled: pixel 0 (dark red) lies above pixel 1 (navy).
            assertEquals(0x800000, s.shown()[3 * SIZE + 5]);
            assertEquals(0x000080, s.shown()[5 * SIZE + 5]);
        }
    }

    @Test
    void texturesTile() {
        try (Surface s = new Surface()) {
            int buffer = WYR.createDataBuffer(3, 2, 0);
            int image = WYR.createNativeImage(buffer);
            int g = WYR.createGraphics(image);
            WYR.setComposite(g, 2, 1f);
            WYR.drawAWTImage(g, new int[] {0, 3, 2, 32, 12, 0, 2}, null, argb(PICTURE));
            WYR.deleteGraphics(g);
            WYR.setTexture(s.g, image, null, 0x0101);
            WYR.deleteNativeImage(image); // the paint keeps it
            WYR.deleteDataBuffer(buffer);
            WYR.fillRect(s.g, 0, 0, SIZE, SIZE);
            int[] p = s.shown();
            for (int y = 0; y < SIZE; ++y)
                for (int x = 0; x < SIZE; ++x) assertEquals(PICTURE[(y % 2) * 3 + x % 3], p[y * SIZE + x], x + "," + y);
        }
    }

    @Test
    void badArraysAndHandlesDrawNothing() {
        try (Surface s = new Surface()) {
            int[] before = s.shown();
            int[] px = argb(PICTURE);
            WYR.drawImage(s.g, s.buffer, null);
            WYR.drawImage(0, s.image, null);
            WYR.drawImage(s.g, s.image, new double[5]);
            WYR.setTexture(s.g, s.image, new double[3], 0x0101);
            WYR.drawAWTImage(s.g, null, null, px);
            WYR.drawAWTImage(s.g, new int[] {0, 3, 2, 32, 12, 0}, null, px);
            WYR.drawAWTImage(s.g, new int[] {0, 3, 3, 32, 12, 0, 2}, null, px);
            WYR.drawAWTImage(s.g, new int[] {0, 3, 2, 32, 12, 0, 2}, new double[2], px);
            WYR.drawAWTImage(s.g, new int[] {0, 3, 2, 24, 9, 0, 5}, null, new byte[17]);
            WYR.drawAWTImage(s.g, new int[] {0, 3, 2, 16, 6, 0, 8}, null, new short[5]);
            WYR.drawAWTImage(s.g, new int[] {0, 3, 2, 32, 12, 0, 14}, null, px);
            WYR.drawSWTImage(s.g, new int[] {0, 2, 2, 8, 2, -1, -1}, null, new byte[4], null, null);
            WYR.drawSWTImage(s.g, new int[] {1, 2, 2, 8, 2, -1, -1}, null, new byte[4], new int[5], null);
            WYR.drawSWTImage(s.g, new int[] {0, 2, 2, 8, 2, -1, -1}, null, new byte[4], new int[2], new byte[3]);
            WYR.drawAWTImage(s.g, new int[] {0, 3, 2, 32, 12, 0, 2}, new double[] {Double.NaN, 0, 0, 1, 0, 0}, px);
            WYR.drawAWTImage(s.g, new int[] {0, 3, 2, 32, 12, 0, 2}, new double[] {0, 0, 0, 0, 1, 1}, px);
            assertArrayEquals(before, s.shown());
        }
    }
}
