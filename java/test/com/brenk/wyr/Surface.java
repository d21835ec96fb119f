package com.brenk.wyr;

import com.brenk.wyr.internal.WYR;
import com.brenk.wyr.platform.MemoryDC;

/**
 * What the pixel tests draw on: a buffer cleared to one colour, an image over
 * it and a graphics context (default state: opaque black paint, src-over, no
 * anti-aliasing), with the pixels read back through a memory DC as the
 * display blit shows them: top-down 0x00RRGGBB, the premultiplied colour
 * without alpha.
 */
final class Surface implements AutoCloseable {
    /** What the device context holds where the blit wrote nothing. */
    static final int UNTOUCHED = 0x123456;

    final int width;
    final int height;
    final int buffer;
    final int image;
    final int g;
    /** The clear colour as the blit shows it. */
    final int clearShown;

    Surface(int width, int height, int clearArgb) {
        this.width = width;
        this.height = height;
        buffer = WYR.createDataBuffer(width, height, clearArgb);
        image = WYR.createNativeImage(buffer);
        g = WYR.createGraphics(image);
        WYR.clearDataBuffer(buffer, clearArgb);
        clearShown = clearArgb & 0xFFFFFF;
    }

    /** Opaque white. */
    Surface(int width, int height) {
        this(width, height, 0xFFFFFFFF);
    }

    Surface antiAliased() {
        WYR.setHint(g, Hint.ANTIALIAS, 1);
        return this;
    }

    Surface paint(int argb) {
        WYR.setPaint(g, argb);
        return this;
    }

    /** The blit over a device context filled with UNTOUCHED, as it is. */
    int[] blit() {
        try (MemoryDC dc = new MemoryDC(width, height)) {
            dc.fill(UNTOUCHED);
            WYR.SetDIBitsToDevice(dc.hdc, image, 0, 0, width, height, 0, 0);
            return dc.pixels();
        }
    }

    /**
     * The pixels. A buffer gets its pixel memory when something is first
     * drawn into it; before that the blit shows nothing, which reads here as
     * the clear colour.
     */
    int[] shown() {
        int[] p = blit();
        for (int i = 0; i < p.length; ++i) if (p[i] == UNTOUCHED) p[i] = clearShown;
        return p;
    }

    int shown(int x, int y) {
        return shown()[y * width + x];
    }

    /** Pixels that are not the clear colour. */
    int changed() {
        int n = 0;
        for (int p : shown()) n += p != clearShown ? 1 : 0;
        return n;
    }

    /** Darkness 0..255 of each pixel (255 - blue): black over white shows the coverage. */
    int[] darkness() {
        int[] p = shown();
        int[] d = new int[p.length];
        for (int i = 0; i < p.length; ++i) d[i] = 255 - (p[i] & 0xFF);
        return d;
    }

    @Override
    public void close() {
        WYR.deleteGraphics(g);
        WYR.deleteNativeImage(image);
        WYR.deleteDataBuffer(buffer);
    }
}
