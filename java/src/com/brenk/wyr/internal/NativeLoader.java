package com.brenk.wyr.internal;

import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.io.UncheckedIOException;
import java.nio.file.AtomicMoveNotSupportedException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Properties;

/**
 * Finds, loads and checks the three libraries of this project: {@code wyr}
 * (the renderer behind {@link WYR}), {@code brenk} (visual styles, behind
 * {@code com.brenk.internal.win32.Theme}) and {@code wyrgdi} (memory device
 * contexts, behind {@code com.brenk.wyr.platform.MemoryDC}). Each class loads
 * its library itself when it is first used; nothing needs to call this class.
 *
 * <p>The places tried, in order:
 * <ol>
 * <li>the folder named by the system property {@value #PATH_PROPERTY}, when it
 *     is set: the library must be there (a wrong folder is an error, never
 *     skipped silently);</li>
 * <li>the jar: the library for this platform ({@link #platform()}, for example
 *     {@code linux-x86_64}) is copied into a cache folder per version and
 *     build, {@code <java.io.tmpdir>/wyr-<user>/<version>/<platform>/<digest>/}
 *     (the digest: the first 16 hex digits of the library's SHA-256) unless
 *     the system property {@value #CACHE_PROPERTY} names another root, and
 *     loaded from there. A copy is written under a temporary name and renamed
 *     into place, so JVMs starting at the same time never load a half-written
 *     file, and two builds of one version never load each other's copy; a
 *     damaged copy is replaced. The folder may be deleted whenever no JVM
 *     runs;</li>
 * <li>{@link System#loadLibrary(String)}, that is {@code java.library.path}.</li>
 * </ol>
 * When none of them gives the library, the {@link UnsatisfiedLinkError} lists
 * every place tried and the property to set.
 *
 * <p>Once loaded, the library reports the version it was built as, and it must
 * be this jar's {@link #version()}: a library of another build is refused with
 * a message naming both versions and the file, instead of failing later at the
 * first entry point that changed.
 */
public final class NativeLoader {
    /** System property: the folder that holds the libraries ({@code libwyr.so}, {@code wyr.dll}, ...). */
    public static final String PATH_PROPERTY = "wyr.library.path";
    /** System property: the folder under which libraries from the jar are unpacked. */
    public static final String CACHE_PROPERTY = "wyr.cache.path";

    private static final String RESOURCE_ROOT = "/com/brenk/wyr/native/";
    private static final Map<String, String> LOADED = new LinkedHashMap<>();
    private static final String VERSION = readVersion();

    private NativeLoader() {}

    // One version native per library, so that each binds to its own library.
    private static native String wyrVersion();
    private static native String brenkVersion();
    private static native String wyrgdiVersion();

    /**
     * The version of these Java classes, from the jar's
     * {@code version.properties}.
     *
     * @return the version, or null when the classes were built without one (the
     *         libraries' versions are then not checked)
     */
    public static String version() {
        return VERSION;
    }

    /**
     * The platform folder of the running JVM: {@code <os>-<arch>} with os one of
     * {@code linux}, {@code windows}, {@code macos} and arch one of
     * {@code x86_64}, {@code x86}, {@code aarch64}.
     *
     * @return the folder name, for example {@code linux-x86_64}
     */
    public static String platform() {
        return platform(System.getProperty("os.name", ""), System.getProperty("os.arch", ""));
    }

    static String platform(String osName, String osArch) {
        String os = osName.toLowerCase(Locale.ROOT);
        if (os.startsWith("windows")) os = "windows";
        else if (os.startsWith("mac") || os.startsWith("darwin")) os = "macos";
        else if (os.startsWith("linux")) os = "linux";
        else os = os.replaceAll("[^a-z0-9]", "");
        String arch = osArch.toLowerCase(Locale.ROOT);
        switch (arch) {
            case "amd64": case "x86_64": case "x64": arch = "x86_64"; break;
            case "x86": case "i386": case "i486": case "i586": case "i686": arch = "x86"; break;
            case "aarch64": case "arm64": arch = "aarch64"; break;
            default: arch = arch.replaceAll("[^a-z0-9_]", "");
        }
        return os + "-" + arch;
    }

    /**
     * Loads one of the project's libraries and checks its version; a second
     * call for the same name does nothing.
     *
     * @param name {@code wyr}, {@code brenk} or {@code wyrgdi}
     * @throws UnsatisfiedLinkError when the library cannot be found or loaded,
     *         listing the places tried, or when it is of another version
     */
    public static synchronized void load(String name) {
        if (LOADED.containsKey(name)) return;
        String file = System.mapLibraryName(name);
        List<String> tried = new ArrayList<>();
        String loadedFrom = null;

        String dir = System.getProperty(PATH_PROPERTY);
        if (dir != null && !dir.isEmpty()) {
            File f = new File(dir, file);
            String where = "-D" + PATH_PROPERTY + "=" + dir + ": " + f.getAbsolutePath();
            if (!f.isFile()) {
                tried.add(where + " does not exist");
            } else {
                loadedFrom = tryLoad(f.getAbsolutePath(), where, tried);
            }
            // An explicit folder is what the user asked for: no other copy is tried.
            if (loadedFrom == null) throw notFound(name, file, tried, true);
        } else {
            loadedFrom = loadFromJar(name, file, tried);
            if (loadedFrom == null) {
                try {
                    System.loadLibrary(name);
                    loadedFrom = "java.library.path (" + System.getProperty("java.library.path", "") + ")";
                } catch (UnsatisfiedLinkError e) {
                    tried.add("java.library.path=" + System.getProperty("java.library.path", "") + ": " + e.getMessage());
                }
            }
            if (loadedFrom == null) throw notFound(name, file, tried, false);
        }
        checkVersion(name, file, loadedFrom);
        LOADED.put(name, loadedFrom);
    }

    /**
     * Where a library was loaded from.
     *
     * @param name {@code wyr}, {@code brenk} or {@code wyrgdi}
     * @return the file (or {@code java.library.path}), or null while it is not loaded
     */
    public static synchronized String loadedFrom(String name) {
        return LOADED.get(name);
    }

    /**
     * {@code java -jar wyr.jar}: prints the version, the platform, and where
     * each library loads from (or why it does not), and exits with 1 when one
     * does not load.
     *
     * @param args not used
     */
    public static void main(String[] args) {
        System.out.println("wyr " + (VERSION == null ? "(no version)" : VERSION) + ", platform " + platform()
                + "; the jar holds the libraries of " + String.join(", ", jarPlatforms()));
        boolean ok = true;
        for (String name : new String[] {"wyr", "wyrgdi", "brenk"}) {
            try {
                load(name);
                System.out.println(System.mapLibraryName(name) + ": " + loadedFrom(name));
            } catch (UnsatisfiedLinkError e) {
                ok = false;
                System.out.println(System.mapLibraryName(name) + ": " + e.getMessage());
            }
        }
        if (!ok) System.exit(1);
    }

    private static String tryLoad(String path, String where, List<String> tried) {
        try {
            System.load(path);
            return path;
        } catch (UnsatisfiedLinkError e) {
            tried.add(where + ": " + e.getMessage());
            return null;
        }
    }

    private static String loadFromJar(String name, String file, List<String> tried) {
        String platform = platform();
        String resource = RESOURCE_ROOT + platform + "/" + file;
        byte[] bytes;
        try (InputStream in = NativeLoader.class.getResourceAsStream(resource)) {
            if (in == null) {
                tried.add("the class path: no " + resource.substring(1) + " (the jar holds the libraries of "
                        + String.join(", ", jarPlatforms()) + ")");
                return null;
            }
            bytes = readAll(in);
        } catch (IOException e) {
            tried.add("the class path: " + resource.substring(1) + " cannot be read: " + e);
            return null;
        }
        Path dir = cacheRoot().resolve(VERSION == null ? "unversioned" : VERSION).resolve(platform).resolve(digest(bytes));
        Path target;
        try {
            target = extract(bytes, dir, file);
        } catch (IOException | UncheckedIOException e) {
            tried.add("the jar's " + resource.substring(1) + " copied to " + dir + ": " + e);
            return null;
        }
        return tryLoad(target.toString(), "the jar's " + resource.substring(1) + " copied to " + target, tried);
    }

    private static List<String> jarPlatforms() {
        List<String> found = new ArrayList<>();
        for (String p : new String[] {"linux-x86_64", "linux-aarch64", "windows-x86", "windows-x86_64", "macos-x86_64", "macos-aarch64"}) {
            if (NativeLoader.class.getResource(RESOURCE_ROOT + p + "/") != null
                    || NativeLoader.class.getResource(RESOURCE_ROOT + p + "/" + System.mapLibraryName("wyr")) != null
                    || NativeLoader.class.getResource(RESOURCE_ROOT + p + "/wyr.dll") != null) {
                found.add(p);
            }
        }
        if (found.isEmpty()) found.add("no platform: these classes are not from the wyr jar");
        return found;
    }

    static String digest(byte[] bytes) {
        try {
            byte[] d = MessageDigest.getInstance("SHA-256").digest(bytes);
            StringBuilder hex = new StringBuilder();
            for (int i = 0; i < 8; i++) hex.append(String.format("%02x", d[i] & 0xFF));
            return hex.toString();
        } catch (NoSuchAlgorithmException e) {
            throw new IllegalStateException("every JVM has SHA-256", e);
        }
    }

    static Path cacheRoot() {
        String dir = System.getProperty(CACHE_PROPERTY);
        if (dir != null && !dir.isEmpty()) return Paths.get(dir);
        String user = System.getProperty("user.name", "user").replaceAll("[^A-Za-z0-9._-]", "_");
        return Paths.get(System.getProperty("java.io.tmpdir"), "wyr-" + user);
    }

    /**
     * Puts {@code bytes} into {@code dir/file} unless an equal file is already
     * there: written to a temporary file in the same folder, then renamed over
     * the old one, so that a reader sees either the whole old or the whole new
     * file. Safe when several threads or JVMs do it at once.
     */
    static Path extract(byte[] bytes, Path dir, String file) throws IOException {
        Files.createDirectories(dir);
        Path target = dir.resolve(file);
        if (sameContent(target, bytes)) return target;
        Path tmp = Files.createTempFile(dir, file + ".", ".tmp");
        try {
            Files.write(tmp, bytes);
            try {
                Files.move(tmp, target, StandardCopyOption.ATOMIC_MOVE, StandardCopyOption.REPLACE_EXISTING);
            } catch (AtomicMoveNotSupportedException e) {
                Files.move(tmp, target, StandardCopyOption.REPLACE_EXISTING);
            }
        } catch (IOException e) {
            // Windows refuses to replace a library another JVM has loaded: that
            // one is fine when it is the same.
            if (!sameContent(target, bytes)) throw e;
        } finally {
            Files.deleteIfExists(tmp);
        }
        return target;
    }

    private static boolean sameContent(Path file, byte[] bytes) throws IOException {
        if (!Files.isRegularFile(file) || Files.size(file) != bytes.length) return false;
        return Arrays.equals(Files.readAllBytes(file), bytes);
    }

    private static byte[] readAll(InputStream in) throws IOException {
        ByteArrayOutputStream out = new ByteArrayOutputStream(1 << 20);
        byte[] chunk = new byte[1 << 16];
        for (int n; (n = in.read(chunk)) > 0; ) out.write(chunk, 0, n);
        return out.toByteArray();
    }

    static UnsatisfiedLinkError notFound(String name, String file, List<String> tried, boolean explicit) {
        StringBuilder m = new StringBuilder();
        m.append("wyr: cannot load the library '").append(name).append("' (").append(file).append(") for ")
                .append(platform()).append(". Tried:");
        for (String t : tried) m.append("\n  - ").append(t);
        m.append("\nSet the system property ").append(PATH_PROPERTY).append(" to the folder that holds ").append(file)
                .append(" (java -D").append(PATH_PROPERTY).append("=/path/to/lib ...)");
        m.append(explicit ? ", or leave it unset to use the copy in the wyr jar." : ", or put the wyr jar for " + platform() + " on the class path.");
        return new UnsatisfiedLinkError(m.toString());
    }

    private static void checkVersion(String name, String file, String loadedFrom) {
        if (VERSION == null) return;
        String found;
        try {
            found = versionOf(name);
        } catch (UnsatisfiedLinkError e) {
            throw new UnsatisfiedLinkError(versionMessage(file, loadedFrom, null, VERSION));
        }
        if (!VERSION.equals(found)) throw new UnsatisfiedLinkError(versionMessage(file, loadedFrom, found, VERSION));
    }

    private static String versionOf(String name) {
        switch (name) {
            case "wyr": return wyrVersion();
            case "brenk": return brenkVersion();
            case "wyrgdi": return wyrgdiVersion();
            default: throw new IllegalArgumentException("not a library of wyr: " + name);
        }
    }

    static String versionMessage(String file, String loadedFrom, String found, String expected) {
        String what = found == null
                ? "reports no version (it was built before versions existed, or is not this project's library)"
                : "is version " + found;
        return "wyr: " + file + " loaded from " + loadedFrom + " " + what + "; these Java classes are version "
                + expected + ". Use the library built with them: the one in the wyr " + expected
                + " jar (leave -D" + PATH_PROPERTY + " unset), or set -D" + PATH_PROPERTY
                + " to the lib folder of that build.";
    }

    private static String readVersion() {
        try (InputStream in = NativeLoader.class.getResourceAsStream("version.properties")) {
            if (in == null) return null;
            Properties p = new Properties();
            p.load(in);
            String v = p.getProperty("version");
            return v == null || v.trim().isEmpty() ? null : v.trim();
        } catch (IOException e) {
            return null;
        }
    }
}
