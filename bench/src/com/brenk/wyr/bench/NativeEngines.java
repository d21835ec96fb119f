package com.brenk.wyr.bench;

/**
 * The native half of the side-by-side benchmark (bench/native): wyr driven
 * from C++ and Cairo, each with a 1024 x 1024 canvas of its own, and the
 * generator of the shapes every engine draws.
 */
final class NativeEngines {
    static final int WYR_CPP = 0, CAIRO = 1;

    static {
        String path = System.getProperty("wyr.bench.library");
        if (path == null) throw new IllegalStateException("set -Dwyr.bench.library to the path of libwyrbench.so");
        System.load(path);
    }

    private NativeEngines() {}

    /** Flattened shapes: 0 triangles, 1 circles, 2 rects, 3 polylines (layouts in NativeEngines.cpp). */
    static native int[] shapes(int kind);
    static native int sceneCount();
    static native String sceneName(int scene);
    /** Clears the engine's canvas, draws the scene and returns the drawing time in ns. */
    static native long draw(int engine, int scene);
    /** The engine's canvas, top-down premultiplied 0xAARRGGBB. */
    static native void pixels(int engine, int[] out);
    static native double memcpyGBs(int mebibytes);
    /** Nanoseconds of one memset (kind 0) or memcpy (kind 1) of a canvas's worth of bytes. */
    static native long canvasMemoryNs(int kind);
}
