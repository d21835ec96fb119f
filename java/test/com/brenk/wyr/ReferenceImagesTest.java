package com.brenk.wyr;

import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.File;
import java.nio.file.Files;
import java.nio.file.Path;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** Reference pictures: written only when asked, compared exactly, a mismatch explained with the worst pixel. */
class ReferenceImagesTest {
    private static int[] picture(int w, int h) {
        int[] p = new int[w * h];
        for (int i = 0; i < p.length; i++) p[i] = 0xFF000000 | (i * 0x9E3779B1) & 0xFFFFFF;
        return p;
    }

    @Test
    void aMissingReferenceFailsUntilTheUpdateFlagWritesIt(@TempDir Path dir) {
        File root = dir.resolve("tests/images").toFile();
        int[] p = picture(7, 5);
        ReferenceImages.Result missing = new ReferenceImages(root, false).compare("area", "case", 7, 5, p, false);
        assertFalse(missing.ok());
        assertTrue(missing.message().contains(ReferenceImages.UPDATE_VARIABLE + "=1"), missing.message());
        assertFalse(new File(root, "area/case.png").exists(), "written without the flag");
        assertTrue(dir.resolve("out/reference-diffs/area/case.actual.png").toFile().isFile());

        ReferenceImages.Result written = new ReferenceImages(root, true).compare("area", "case", 7, 5, p, false);
        assertTrue(written.ok() && written.written(), written.message());
        ReferenceImages.Result same = new ReferenceImages(root, false).compare("area", "case", 7, 5, p, false);
        assertTrue(same.ok() && !same.written(), same.message());
    }

    @Test
    void oneWrongPixelFailsWithItsPlaceAndADiffPicture(@TempDir Path dir) throws Exception {
        File root = dir.resolve("tests/images").toFile();
        int[] p = picture(9, 6);
        new ReferenceImages(root, true).compare("area", "case", 9, 6, p, false);
        byte[] before = Files.readAllBytes(new File(root, "area/case.png").toPath());
        int[] q = p.clone();
        q[4 * 9 + 3] ^= 0x000100;  // one level of green at (3, 4)
        q[1] ^= 0xFF000000;        // alpha alone does not count in an opaque picture
        ReferenceImages.Result r = new ReferenceImages(root, false).compare("area", "case", 9, 6, q, false);
        assertFalse(r.ok());
        assertTrue(r.message().contains("1 pixels differ; worst at (3, 4)"), r.message());
        assertTrue(r.message().contains("(1 levels)"), r.message());
        assertTrue(dir.resolve("out/reference-diffs/area/case.diff.png").toFile().isFile());
        assertTrue(java.util.Arrays.equals(before, Files.readAllBytes(new File(root, "area/case.png").toPath())),
                "a mismatch must not touch the reference");
        ReferenceImages.Result size = new ReferenceImages(root, false).compare("area", "case", 6, 9, q, false);
        assertFalse(size.ok());
        assertTrue(size.message().contains("9 x 6"), size.message());
    }

    @Test
    void alphaCountsWhenAsked(@TempDir Path dir) {
        File root = dir.resolve("tests/images").toFile();
        int[] p = {0x80102030, 0x00000000, 0xFFFFFFFF, 0x01020304};
        assertTrue(new ReferenceImages(root, true).compare("a", "alpha", 2, 2, p, true).ok());
        assertTrue(new ReferenceImages(root, false).compare("a", "alpha", 2, 2, p, true).ok());
        int[] q = p.clone();
        q[3] = 0x02020304;
        ReferenceImages.Result r = new ReferenceImages(root, false).compare("a", "alpha", 2, 2, q, true);
        assertFalse(r.ok());
        assertTrue(r.message().contains("worst at (1, 1)"), r.message());
    }
}
