package com.brenk.wyr.bench;

/**
 * The native half of the image side-by-side benchmark (bench/native/ImageEngines.cpp):
 * wyr from C++ and Cairo drawing the image scenes, and the scenes' sources.
 * Loaded with libwyrbench.so by NativeEngines.
 */
final class ImageEngines {
    static final int WYR_CPP = 0, CAIRO = 1;

    static {
        NativeEngines.sceneCount(); // loads the library
    }

    private ImageEngines() {}

    static native int sceneCount();
    static native String sceneName(int scene);
    /** The interpolation hint of a scene: 0 nearest, 1 bilinear, 10 Catmull-Rom, 12 Bessel. */
    static native int sceneHint(int scene);
    /** 0 the 1024 x 1024 picture, 1 the tile, 2 the icon: premultiplied 0xAARRGGBB, top-down. */
    static native int[] source(int which);
    /** 0 the rotation (6 doubles), 1 the icons' matrices (6 each). */
    static native double[] matrices(int which);
    static native long draw(int engine, int scene);
    static native void pixels(int engine, int[] out);
    /** One memcpy of a canvas, in ns. */
    static native long memcpyCanvas();
}
