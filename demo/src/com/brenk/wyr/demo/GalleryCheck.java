package com.brenk.wyr.demo;

import com.brenk.wyr.ReferenceImages;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import javax.imageio.ImageIO;

/**
 * The gallery check: runs the gallery as a user would (labelled) and twice
 * plain under -Xcheck:jni, each into its own temporary directory, then checks
 * that every panel's image is there, that each panel shows something besides
 * the bare backdrop, that the two plain runs have identical pixels and that
 * each panel with a reference ({@link Panel#hasReference()}) equals its
 * picture tests/images/gallery/NAME.png exactly (see {@link ReferenceImages}).
 *
 * <pre>
 *   GalleryCheck --lib NATIVE_DIR --cp CLASSPATH --references DIR [--update-references]
 * </pre>
 * --update-references writes missing references and rewrites those that
 * differ, from what the panels draw now: look at them before committing.
 * Ends with the line "N passed, N failed"; exits non-zero on any failure.
 */
public final class GalleryCheck {
    private int passed, failed;
    private final ReferenceImages references;

    private GalleryCheck(ReferenceImages references) {
        this.references = references;
    }

    public static void main(String[] args) throws Exception {
        String lib = null, cp = null, refs = null;
        boolean update = ReferenceImages.updateRequested();
        for (int i = 0; i < args.length; i++) {
            if (args[i].equals("--lib")) lib = args[++i];
            else if (args[i].equals("--cp")) cp = args[++i];
            else if (args[i].equals("--references")) refs = args[++i];
            else if (args[i].equals("--update-references")) update = true;
        }
        if (lib == null || cp == null || refs == null) {
            System.err.println("usage: GalleryCheck --lib NATIVE_DIR --cp CLASSPATH --references DIR [--update-references]");
            System.exit(2);
        }
        GalleryCheck check = new GalleryCheck(new ReferenceImages(new File(refs), update));
        check.run(lib, cp);
        System.out.println(check.passed + " passed, " + check.failed + " failed");
        System.exit(check.failed == 0 ? 0 : 1);
    }

    private void run(String lib, String cp) throws Exception {
        File root = Files.createTempDirectory("wyr-gallery").toFile();
        try {
            File labelled = new File(root, "labelled"), plainA = new File(root, "plain-a"), plainB = new File(root, "plain-b");
            // Java2D's own font code trips -Xcheck:jni, so only the plain runs (no text) use it.
            check("gallery runs and writes gallery.png", runGallery(lib, cp, labelled, false)
                    && new File(labelled, "gallery.png").isFile(), "");
            check("plain gallery run 1 is clean under -Xcheck:jni", runGallery(lib, cp, plainA, true), "");
            check("plain gallery run 2 is clean under -Xcheck:jni", runGallery(lib, cp, plainB, true), "");
            for (Panel p : Panels.all()) checkPanel(p, labelled, plainA, plainB);
        } finally {
            deleteTree(root);
        }
    }

    private void checkPanel(Panel p, File labelled, File plainA, File plainB) throws IOException {
        String n = p.name();
        BufferedImage tile = read(new File(labelled, n + ".png"));
        check(n + ": labelled image written", tile != null && tile.getWidth() == p.width() && tile.getHeight() > p.height(),
                tile == null ? "missing" : tile.getWidth() + " x " + tile.getHeight());
        int[] a = pixels(read(new File(plainA, n + ".png")), p);
        int[] b = pixels(read(new File(plainB, n + ".png")), p);
        check(n + ": plain image written, " + p.width() + " x " + p.height(), a != null && b != null, "missing or of another size");
        if (a == null || b == null) return;
        int[] empty = Canvas.emptyPixels(p.width(), p.height());
        int changed = 0;
        for (int i = 0; i < a.length; i++) if (a[i] != empty[i]) changed++;
        check(n + ": differs from an empty canvas", changed > 0, "every pixel is the bare backdrop");
        int firstDiff = -1;
        for (int i = 0; i < a.length && firstDiff < 0; i++) if (a[i] != b[i]) firstDiff = i;
        check(n + ": two runs give identical pixels", firstDiff < 0,
                firstDiff < 0 ? "" : String.format("first difference at (%d, %d): %06x vs %06x", firstDiff % p.width(),
                        firstDiff / p.width(), a[firstDiff], b[firstDiff]));
        if (p.hasReference()) {
            ReferenceImages.Result r = references.compare("gallery", n, p.width(), p.height(), a, false);
            check(n + ": equals its reference picture", r.ok(), r.message());
            if (r.written()) System.out.println("      " + r.message());
        }
    }

    private static int[] pixels(BufferedImage img, Panel p) {
        if (img == null || img.getWidth() != p.width() || img.getHeight() != p.height()) return null;
        int[] px = img.getRGB(0, 0, p.width(), p.height(), null, 0, p.width());
        for (int i = 0; i < px.length; i++) px[i] &= 0xFFFFFF;
        return px;
    }

    private static BufferedImage read(File f) throws IOException {
        return f.isFile() ? ImageIO.read(f) : null;
    }

    /** Runs the gallery in a JVM of its own; true when it exits 0 (and without JNI complaints under -Xcheck:jni). */
    private static boolean runGallery(String lib, String cp, File out, boolean plain) throws Exception {
        List<String> cmd = new ArrayList<>(List.of(System.getProperty("java.home") + "/bin/java"));
        if (plain) cmd.add("-Xcheck:jni");
        cmd.addAll(List.of("-Dwyr.library.path=" + lib, "-Djava.library.path=" + lib, "-Djava.awt.headless=true",
                "-cp", cp, Gallery.class.getName(), "--out", out.getPath()));
        if (plain) cmd.add("--plain");
        Process proc = new ProcessBuilder(cmd).redirectErrorStream(true).start();
        String output = new String(proc.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        int rc = proc.waitFor();
        boolean jniComplaint = Arrays.stream(output.split("\n")).anyMatch(l ->
                l.matches("(?i).*(WARNING.*JNI|JNI.*WARNING|FATAL ERROR in native method|Calling other JNI functions).*"));
        if (rc != 0 || jniComplaint) {
            System.out.println("--- gallery output (exit " + rc + "):");
            System.out.print(output.length() > 4000 ? output.substring(0, 4000) + "\n[...]\n" : output);
        }
        return rc == 0 && !jniComplaint;
    }

    private void check(String what, boolean ok, String detail) {
        if (ok) passed++;
        else failed++;
        System.out.println((ok ? "ok    " : "FAIL  ") + what + (ok || detail.isEmpty() ? "" : ": " + detail));
    }

    private static void deleteTree(File f) {
        File[] children = f.listFiles();
        if (children != null) for (File c : children) deleteTree(c);
        f.delete();
    }
}
