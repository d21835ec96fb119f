package com.brenk.wyr;

import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.io.UncheckedIOException;
import javax.imageio.ImageIO;

/**
 * Committed reference pictures, for what no oracle can judge: a picture a
 * person has looked at once, stored as {@code tests/images/AREA/CASE.png} and
 * compared exactly afterwards.
 *
 * <p>A comparison never writes a reference unless asked to: with the
 * environment variable {@code WYR_UPDATE_REFERENCES=1} (or the system
 * property {@code wyr.updateReferences=true}) a missing or different
 * reference is rewritten from the pixels given, and the result says so. On a
 * mismatch the actual picture and a diff picture (differing pixels in red,
 * brighter the larger the difference, over a faded copy of the reference) go
 * to {@code out/reference-diffs/AREA/}, and the message names the worst
 * pixel.
 *
 * <p>The pictures' directory is the system property
 * {@code wyr.referenceImages} if set, otherwise {@code tests/images} in the
 * working directory or the nearest parent that has one.
 *
 * <pre>
 *   ReferenceImages.assertMatches("blur", "radius-3", w, h, pixels);   // in a JUnit test
 * </pre>
 */
public final class ReferenceImages {
    /** The environment variable that rewrites references from what is drawn. */
    public static final String UPDATE_VARIABLE = "WYR_UPDATE_REFERENCES";
    /** The same as a system property. */
    public static final String UPDATE_PROPERTY = "wyr.updateReferences";
    /** The directory of the pictures, when not found from the working directory. */
    public static final String ROOT_PROPERTY = "wyr.referenceImages";

    /** The outcome of one comparison: ok (matched or rewritten) and what to tell a person. */
    public record Result(boolean ok, boolean written, String message) {}

    private final File root;
    private final boolean update;

    /** References under root, rewritten only when update is true. */
    public ReferenceImages(File root, boolean update) {
        this.root = root;
        this.update = update;
    }

    /** References where the property, the working directory or the environment say. */
    public static ReferenceImages standard() {
        return new ReferenceImages(defaultRoot(), updateRequested());
    }

    /** Whether WYR_UPDATE_REFERENCES=1 or -Dwyr.updateReferences=true was given. */
    public static boolean updateRequested() {
        return "1".equals(System.getenv(UPDATE_VARIABLE)) || Boolean.getBoolean(UPDATE_PROPERTY);
    }

    /** JUnit form of {@link #compare}: throws AssertionError with the message unless the picture matches. */
    public static void assertMatches(String area, String name, int width, int height, int[] argb, boolean alpha) {
        Result r = standard().compare(area, name, width, height, argb, alpha);
        if (!r.ok()) throw new AssertionError(r.message());
        if (r.written()) System.out.println(r.message());
    }

    /** assertMatches for opaque pictures (0x00RRGGBB or 0xFFRRGGBB: alpha is ignored), such as a blit's. */
    public static void assertMatches(String area, String name, int width, int height, int[] rgb) {
        assertMatches(area, name, width, height, rgb, false);
    }

    /** The reference file of a case. */
    public File file(String area, String name) {
        return new File(new File(root, area), name + ".png");
    }

    /**
     * Compares width x height pixels (top-down rows, 0xAARRGGBB) with the
     * reference AREA/NAME.png. With alpha false only the colour is compared
     * and stored.
     */
    public Result compare(String area, String name, int width, int height, int[] argb, boolean alpha) {
        if (argb.length < width * height) throw new IllegalArgumentException(area + "/" + name + ": fewer pixels than " + width + " x " + height);
        File ref = file(area, name);
        String id = area + "/" + name;
        try {
            BufferedImage expected = ref.isFile() ? ImageIO.read(ref) : null;
            if (expected == null) {
                if (update) {
                    write(ref, width, height, argb, alpha);
                    return new Result(true, true, id + ": reference written to " + ref + " (look at it before committing)");
                }
                File actual = writeDiffs(area, name, width, height, argb, alpha, null);
                return new Result(false, false, id + ": no reference picture " + ref + ". Look at " + actual
                        + "; if it is right, write the reference with " + UPDATE_VARIABLE + "=1 (for the gallery: "
                        + "bash scripts/test-gallery.sh --update-references) and commit it.");
            }
            String difference = difference(expected, width, height, argb, alpha);
            if (difference == null) return new Result(true, false, id + ": matches its reference");
            if (update) {
                write(ref, width, height, argb, alpha);
                return new Result(true, true, id + ": reference rewritten (" + difference + "); look at " + ref + " before committing");
            }
            File actual = writeDiffs(area, name, width, height, argb, alpha, expected);
            return new Result(false, false, id + ": differs from " + ref + ": " + difference + ". Actual picture "
                    + actual + ", diff " + diffFile(area, name) + ". If the new picture is right, rewrite the reference with "
                    + UPDATE_VARIABLE + "=1 and commit it.");
        } catch (IOException e) {
            throw new UncheckedIOException(id + ": cannot read or write reference pictures", e);
        }
    }

    /** Null when equal, otherwise the number of differing pixels and the worst one. */
    private static String difference(BufferedImage expected, int width, int height, int[] argb, boolean alpha) {
        if (expected.getWidth() != width || expected.getHeight() != height) {
            return "the reference is " + expected.getWidth() + " x " + expected.getHeight() + ", the picture " + width + " x " + height;
        }
        int[] want = expected.getRGB(0, 0, width, height, null, 0, width);
        int mask = alpha ? 0xFFFFFFFF : 0xFFFFFF;
        int count = 0, worst = -1, worstDelta = -1;
        for (int i = 0; i < width * height; i++) {
            if (((want[i] ^ argb[i]) & mask) == 0) continue;
            count++;
            int d = delta(want[i], argb[i], alpha);
            if (d > worstDelta) {
                worstDelta = d;
                worst = i;
            }
        }
        if (count == 0) return null;
        String fmt = alpha ? "%08x" : "%06x";
        return String.format("%d pixels differ; worst at (%d, %d): reference " + fmt + ", actual " + fmt + " (%d levels)",
                count, worst % width, worst / width, want[worst] & mask, argb[worst] & mask, worstDelta);
    }

    /** Largest difference of one channel. */
    private static int delta(int a, int b, boolean alpha) {
        int d = 0;
        for (int shift = 0; shift < (alpha ? 32 : 24); shift += 8) d = Math.max(d, Math.abs(((a >>> shift) & 0xFF) - ((b >>> shift) & 0xFF)));
        return d;
    }

    private File diffDir(String area) {
        File top = root.getAbsoluteFile().getParentFile();
        File repo = top != null && top.getParentFile() != null ? top.getParentFile() : new File(".");
        return new File(new File(new File(repo, "out"), "reference-diffs"), area);
    }

    private File diffFile(String area, String name) {
        return new File(diffDir(area), name + ".diff.png");
    }

    /** Writes the actual picture and, with a reference of the same size, the diff picture; returns the actual's file. */
    private File writeDiffs(String area, String name, int width, int height, int[] argb, boolean alpha, BufferedImage expected) throws IOException {
        File actual = new File(diffDir(area), name + ".actual.png");
        write(actual, width, height, argb, alpha);
        if (expected != null && expected.getWidth() == width && expected.getHeight() == height) {
            int[] want = expected.getRGB(0, 0, width, height, null, 0, width);
            int[] diff = new int[width * height];
            int mask = alpha ? 0xFFFFFFFF : 0xFFFFFF;
            for (int i = 0; i < diff.length; i++) {
                if (((want[i] ^ argb[i]) & mask) == 0) {
                    int grey = (((want[i] >> 16) & 0xFF) + ((want[i] >> 8) & 0xFF) + (want[i] & 0xFF)) / 3;
                    int faded = 192 + grey / 4;
                    diff[i] = (faded << 16) | (faded << 8) | faded;
                } else {
                    int red = 96 + Math.min(159, delta(want[i], argb[i], alpha) * 4);
                    diff[i] = red << 16;
                }
            }
            write(diffFile(area, name), width, height, diff, false);
        } else {
            diffFile(area, name).delete();
        }
        return actual;
    }

    private static void write(File f, int width, int height, int[] argb, boolean alpha) throws IOException {
        File dir = f.getParentFile();
        if (dir != null && !dir.isDirectory() && !dir.mkdirs()) throw new IOException("cannot create " + dir);
        BufferedImage img = new BufferedImage(width, height, alpha ? BufferedImage.TYPE_INT_ARGB : BufferedImage.TYPE_INT_RGB);
        img.setRGB(0, 0, width, height, argb, 0, width);
        if (!ImageIO.write(img, "png", f)) throw new IOException("no PNG writer");
    }

    private static File defaultRoot() {
        String p = System.getProperty(ROOT_PROPERTY);
        if (p != null && !p.isEmpty()) return new File(p);
        for (File d = new File("").getAbsoluteFile(); d != null; d = d.getParentFile()) {
            File candidate = new File(new File(d, "tests"), "images");
            if (candidate.isDirectory()) return candidate;
        }
        return new File("tests/images").getAbsoluteFile();
    }
}
