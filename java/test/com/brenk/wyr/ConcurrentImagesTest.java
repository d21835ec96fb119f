package com.brenk.wyr;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;

import com.brenk.wyr.internal.WYR;
import com.brenk.wyr.platform.MemoryDC;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import org.junit.jupiter.api.Test;

/**
 * Different images may be drawn from different threads at once: each thread's
 * pixels must equal what the same drawing gives on one thread, while handles
 * are created and deleted concurrently.
 */
class ConcurrentImagesTest {
    private static final int SIZE = 96;

    /** Draws a scene chosen by seed on a fresh image and returns its pixels. */
    private static int[] scene(int seed) {
        int buffer = WYR.createDataBuffer(SIZE, SIZE, 0xFFFFFFFF);
        int image = WYR.createNativeImage(buffer);
        int g = WYR.createGraphics(image);
        try (MemoryDC dc = new MemoryDC(SIZE, SIZE)) {
            WYR.setHint(g, Hint.ANTIALIAS, 1);
            java.util.Random r = new java.util.Random(seed);
            for (int i = 0; i < 40; i++) {
                WYR.setPaint(g, 0x80000000 | r.nextInt(0x1000000));
                int x = r.nextInt(SIZE), y = r.nextInt(SIZE);
                switch (i % 4) {
                    case 0 -> WYR.fillOval(g, x - 20, y - 20, 40, 30);
                    case 1 -> WYR.drawLine(g, x, y, r.nextInt(SIZE), r.nextInt(SIZE));
                    case 2 -> WYR.fillPolygon(g, 3, new int[] {x, r.nextInt(SIZE), r.nextInt(SIZE)},
                            new int[] {y, r.nextInt(SIZE), r.nextInt(SIZE)});
                    default -> {
                        int clone = WYR.cloneGraphics(g);
                        WYR.setClip(clone, 4, null, new double[] {10, 10, 70, 70}, true);
                        WYR.fillRect(clone, 0, 0, SIZE, SIZE / 4);
                        WYR.deleteGraphics(clone);
                    }
                }
            }
            WYR.SetDIBitsToDevice(dc.hdc, image, 0, 0, SIZE, SIZE, 0, 0);
            return dc.pixels();
        } finally {
            WYR.deleteGraphics(g);
            WYR.deleteNativeImage(image);
            WYR.deleteDataBuffer(buffer);
        }
    }

    @Test
    void imagesDrawnOnSeparateThreadsMatchASingleThread() throws Exception {
        final int scenes = 8;
        List<int[]> expected = new ArrayList<>();
        for (int s = 0; s < scenes; s++) expected.add(scene(s));
        ExecutorService pool = Executors.newFixedThreadPool(scenes);
        try {
            for (int round = 0; round < 5; round++) {
                List<Future<int[]>> results = new ArrayList<>();
                for (int s = 0; s < scenes; s++) {
                    final int seed = s;
                    results.add(pool.submit(() -> scene(seed)));
                }
                for (int s = 0; s < scenes; s++) {
                    assertArrayEquals(expected.get(s), results.get(s).get(), "scene " + s + " round " + round);
                }
            }
        } finally {
            pool.shutdownNow();
        }
        // The comparisons above mean something only if the scenes were drawn and differ.
        int[] blank = new int[SIZE * SIZE];
        Arrays.fill(blank, 0xFFFFFF);
        for (int s = 0; s < scenes; s++) {
            assertFalse(Arrays.equals(blank, expected.get(s)), "scene " + s + " is blank");
            for (int t = 0; t < s; t++) assertFalse(Arrays.equals(expected.get(t), expected.get(s)), "scenes " + t + " and " + s + " are equal");
        }
    }
}
