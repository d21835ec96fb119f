package com.brenk.wyr.internal;

import java.io.File;

/**
 * Loads a native library from the directory named by the system property
 * {@code wyr.library.path} when it is set, otherwise from java.library.path.
 */
public final class NativeLoader {
    private NativeLoader() {}

    public static void load(String name) {
        String dir = System.getProperty("wyr.library.path");
        if (dir != null && !dir.isEmpty()) {
            File f = new File(dir, System.mapLibraryName(name));
            if (f.isFile()) {
                System.load(f.getAbsolutePath());
                return;
            }
        }
        System.loadLibrary(name);
    }
}
