package com.brenk.wyr;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;

import com.brenk.wyr.internal.WYR;
import com.brenk.wyr.platform.MemoryDC;
import java.util.Arrays;
import org.junit.jupiter.api.Test;

/** Buffers, images and graphics contexts live and die as Java drops them; pixels seen through a memory DC. */
class ObjectLifecycleTest {
    @Test
    void clearedBufferIsShownThroughTheBlit() {
        int buffer = WYR.createDataBuffer(6, 4, 0xFF102030);
        int image = WYR.createNativeImage(buffer);
        int g = WYR.createGraphics(image);
        assertNotEquals(0, buffer);
        assertNotEquals(0, image);
        assertNotEquals(0, g);
        try (MemoryDC dc = new MemoryDC(6, 4)) {
            dc.fill(0xABCDEF);
            // No drawing yet: the buffer has no pixel memory, so nothing is shown.
            WYR.SetDIBitsToDevice(dc.hdc, image, 0, 0, 6, 4, 0, 0);
            assertEquals(0xABCDEF, dc.pixel(0, 0));
            // A fill allocates the pixels, which start as the clear colour.
            WYR.fillRect(g, 0, 0, 1, 1);
            WYR.clearDataBuffer(buffer, 0xFF0000FF);
            WYR.SetDIBitsToDevice(dc.hdc, image, 0, 0, 6, 4, 0, 0);
            int[] expected = new int[24];
            Arrays.fill(expected, 0x0000FF);
            assertArrayEquals(expected, dc.pixels());
        } finally {
            WYR.deleteGraphics(g);
            WYR.deleteNativeImage(image);
            WYR.deleteDataBuffer(buffer);
        }
    }

    @Test
    void graphicsOutlivesItsImage() {
        int buffer = WYR.createDataBuffer(8, 8, 0);
        int image = WYR.createNativeImage(buffer);
        int g = WYR.createGraphics(image);
        int clone = WYR.cloneGraphics(g);
        assertNotEquals(0, clone);
        WYR.deleteDataBuffer(buffer);
        WYR.deleteNativeImage(image);
        assertEquals(0, WYR.cloneGraphics(g));
        WYR.fillRect(g, 0, 0, 8, 8);
        WYR.drawLine(clone, 0, 0, 8, 8);
        assertEquals(0, WYR.createGraphics(image));
        WYR.deleteGraphics(clone);
        WYR.deleteGraphics(g);
        WYR.deleteGraphics(g); // a second delete of the same handle does nothing
    }

    @Test
    void deletedAndWrongKindHandlesAreIgnored() {
        int buffer = WYR.createDataBuffer(4, 4, 0);
        int image = WYR.createNativeImage(buffer);
        int g = WYR.createGraphics(image);
        assertEquals(0, WYR.createGraphics(buffer));
        assertEquals(0, WYR.createNativeImage(image));
        assertEquals(0, WYR.cloneGraphics(image));
        WYR.deleteGraphics(image); // not a graphics handle: nothing
        assertNotEquals(0, WYR.createNativeImage(buffer) , "the buffer is still alive");
        WYR.deleteNativeImage(buffer); // drops Java's buffer reference like deleteDataBuffer
        assertEquals(0, WYR.createNativeImage(buffer));
        WYR.deleteGraphics(g);
        WYR.deleteNativeImage(image);
    }

    @Test
    void arrayBlitsDrawTopDownRows() {
        try (MemoryDC dc = new MemoryDC(4, 4)) {
            int[] pixels = {0x111111, 0x222222, 0x333333, 0x444444};
            WYR.SetDIBitsToDeviceInt(dc.hdc, 1, 1, 2, 2, 0, 0, pixels, 2, 2);
            assertEquals(0x111111, dc.pixel(1, 1));
            assertEquals(0x444444, dc.pixel(2, 2));
            assertEquals(0, dc.lastCall()[5], "source y of a whole top-down array is 0");
            byte[] rgb = new byte[12 * 2];
            rgb[12 + 6] = 0x7F; // row 1, pixel 2, blue
            WYR.SetDIBitsToDeviceByte(dc.hdc, 0, 0, 3, 2, 0, 0, rgb, 3, 2);
            assertEquals(0x7F, dc.pixel(2, 1));
            WYR.SetDIBitsToDeviceShort(dc.hdc, 0, 0, 4, 4, 0, 0, new short[3], 4, 4); // too short: nothing
            WYR.SetDIBitsToDeviceInt(dc.hdc, 0, 0, 4, 4, 0, 0, null, 4, 4);
            assertEquals(0x7F, dc.pixel(2, 1));
        }
    }

    @Test
    void impossibleBufferSizesNeverAllocate() {
        int[][] sizes = {{-1, 5}, {70000, 70000}, {Integer.MAX_VALUE, Integer.MAX_VALUE}};
        for (int[] s : sizes) {
            int buffer = WYR.createDataBuffer(s[0], s[1], -1);
            int image = WYR.createNativeImage(buffer);
            int g = WYR.createGraphics(image);
            WYR.fillRect(g, 0, 0, 10, 10);
            WYR.setTransform(g, new double[] {1, 2, 3});
            WYR.setClip(g, 4, null, new double[] {1, 2}, true);
            WYR.drawPolygon(g, 10, new int[] {1, 2}, new int[] {1, 2});
            WYR.drawPath(g, 5, new byte[] {0, 1}, new double[] {0, 0, 1, 1}, true, 3);
            try (MemoryDC dc = new MemoryDC(2, 2)) {
                WYR.SetDIBitsToDevice(dc.hdc, image, 0, 0, 2, 2, 0, 0);
                assertEquals(0, dc.lastCall()[12], "an image without pixels is not drawn");
            }
            WYR.deleteGraphics(g);
            WYR.deleteNativeImage(image);
            WYR.deleteDataBuffer(buffer);
        }
    }
}
