package com.brenk.internal.win32;

import com.brenk.wyr.internal.NativeLoader;

/**
 * Visual styles for the native Windows controls: activates, on the calling
 * thread, an activation context that binds common controls version 6.
 */
public final class Theme {
    static {
        NativeLoader.load("brenk");
    }

    private Theme() {}

    /**
     * Activates the visual-styles context on this thread. When a context was
     * activated, {@code handles} (two elements) receives the two cells to pass
     * to {@link #deactiveTheming}; when the system already binds version 6 it
     * is left untouched.
     *
     * @param unicode true for the wide-character system functions
     * @param handles two ints that receive the cells to give back
     * @return true when the thread now draws with visual styles
     */
    public static native boolean activeTheming(boolean unicode, int[] handles);

    /**
     * Deactivates and releases the context behind the two cells of
     * {@link #activeTheming}, on the thread that activated it. Cells of 0, or
     * cells already given back, are nothing to do.
     *
     * @param contextCell the first cell {@code activeTheming} gave
     * @param cookieCell the second cell
     * @return false only when the system's kernel library cannot be loaded
     */
    public static native boolean deactiveTheming(int contextCell, int cookieCell);
}
