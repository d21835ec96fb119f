package com.brenk.wyr.internal;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.brenk.wyr.platform.MemoryDC;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Random;
import java.util.concurrent.Callable;
import java.util.concurrent.CyclicBarrier;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * How the loader names platforms, unpacks a library into its cache folder, and
 * what its errors say. (Loading from the jar, a wrong folder and a library of
 * another version are run as separate JVMs by the test command.)
 */
class NativeLoaderTest {
    @Test
    void platformFolderFollowsTheJvmsOsAndArchitecture() {
        String[][] cases = {
            {"Linux", "amd64", "linux-x86_64"},
            {"Linux", "x86_64", "linux-x86_64"},
            {"Linux", "i686", "linux-x86"},
            {"Linux", "aarch64", "linux-aarch64"},
            {"Windows 10", "x86", "windows-x86"},
            {"Windows Server 2022", "amd64", "windows-x86_64"},
            {"Mac OS X", "aarch64", "macos-aarch64"},
            {"FreeBSD", "amd64", "freebsd-x86_64"},
        };
        for (String[] c : cases) assertEquals(c[2], NativeLoader.platform(c[0], c[1]), c[0] + " " + c[1]);
    }

    @Test
    void unpackingWritesTheBytesReplacesAnOtherCopyAndKeepsAnEqualOne(@TempDir Path dir) throws Exception {
        byte[] bytes = randomBytes(100_000, 1);
        Path sub = dir.resolve("0.1.0").resolve("linux-x86_64");
        Path f = NativeLoader.extract(bytes, sub, "libwyr.so");
        assertEquals(sub.resolve("libwyr.so"), f);
        assertArrayEquals(bytes, Files.readAllBytes(f));

        Object key = Files.readAttributes(f, java.nio.file.attribute.BasicFileAttributes.class).fileKey();
        NativeLoader.extract(bytes, sub, "libwyr.so");
        assertEquals(key, Files.readAttributes(f, java.nio.file.attribute.BasicFileAttributes.class).fileKey(),
                "an equal copy is kept, not rewritten");

        byte[] other = randomBytes(100_000, 2);
        NativeLoader.extract(other, sub, "libwyr.so");
        assertArrayEquals(other, Files.readAllBytes(f));
        assertEquals(List.of("libwyr.so"), names(sub), "no temporary file is left behind");
    }

    @Test
    void jvmsUnpackingAtOnceEachGetTheWholeFile(@TempDir Path dir) throws Exception {
        byte[] bytes = randomBytes(3 << 20, 3);
        int threads = 8;
        CyclicBarrier start = new CyclicBarrier(threads);
        ExecutorService pool = Executors.newFixedThreadPool(threads);
        try {
            List<Future<byte[]>> seen = new ArrayList<>();
            for (int i = 0; i < threads; i++) {
                Callable<byte[]> task = () -> {
                    start.await();
                    return Files.readAllBytes(NativeLoader.extract(bytes, dir, "libwyr.so"));
                };
                seen.add(pool.submit(task));
            }
            for (Future<byte[]> s : seen) assertTrue(Arrays.equals(bytes, s.get()), "a reader saw a partial file");
        } finally {
            pool.shutdownNow();
        }
        assertEquals(List.of("libwyr.so"), names(dir));
    }

    @Test
    void buildsOfOneVersionGetFoldersOfTheirOwn() {
        byte[] a = randomBytes(1000, 4), b = a.clone();
        b[500] ^= 1;
        assertEquals(NativeLoader.digest(a), NativeLoader.digest(a.clone()));
        assertNotEquals(NativeLoader.digest(a), NativeLoader.digest(b));
        assertEquals(16, NativeLoader.digest(a).length());
    }

    @Test
    void notFoundListsEveryPlaceTriedAndTheProperty() {
        List<String> tried = List.of("the class path: no com/brenk/wyr/native/linux-x86_64/libwyr.so",
                "java.library.path=/usr/lib: no wyr in java.library.path");
        String m = NativeLoader.notFound("wyr", "libwyr.so", tried, false).getMessage();
        for (String t : tried) assertTrue(m.contains(t), m);
        assertTrue(m.contains("-Dwyr.library.path="), m);
        assertTrue(m.contains("libwyr.so"), m);
    }

    @Test
    void versionMessagesNameBothVersionsAndTheFile() {
        String other = NativeLoader.versionMessage("libwyr.so", "/opt/old/libwyr.so", "0.0.9", "0.1.0");
        assertTrue(other.contains("/opt/old/libwyr.so") && other.contains("0.0.9") && other.contains("0.1.0"), other);
        String none = NativeLoader.versionMessage("libwyr.so", "/opt/old/libwyr.so", null, "0.1.0");
        assertTrue(none.contains("no version") && none.contains("0.1.0"), none);
    }

    @Test
    void librariesOfThisBuildPassTheVersionCheck() {
        assertNotNull(NativeLoader.version(), "the classes carry a version (build_java writes it)");
        // Each load checks the version; a second load of the same library is a no-op.
        NativeLoader.load("wyr");
        NativeLoader.load("wyr");
        NativeLoader.load("wyrgdi");
        assertNotEquals(0, WYR.createDataBuffer(1, 1, 0));
        try (MemoryDC dc = new MemoryDC(1, 1)) {
            assertNotEquals(0, dc.hdc);
        }
    }

    private static byte[] randomBytes(int n, long seed) {
        byte[] b = new byte[n];
        new Random(seed).nextBytes(b);
        return b;
    }

    private static List<String> names(Path dir) throws Exception {
        try (Stream<Path> s = Files.list(dir)) {
            List<String> out = new ArrayList<>();
            s.forEach(p -> out.add(p.getFileName().toString()));
            out.sort(null);
            return out;
        }
    }
}
