package com.brenk.wyr.bench;

import java.io.BufferedReader;
import java.io.File;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.OutputStreamWriter;
import java.io.UncheckedIOException;
import java.io.Writer;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.Arrays;

/**
 * Skia through Node.js and @napi-rs/canvas: one Node process kept alive for
 * the whole run, handed the generator's shapes once; it builds its path
 * objects before timing and times only the drawing and a final flush.
 */
final class SkiaEngine implements SideBySide.Engine {
    private final Process node;
    private final BufferedReader in;
    private final Writer out;
    private final File pixelFile;

    private SkiaEngine(Process node, File pixelFile) {
        this.node = node;
        this.in = new BufferedReader(new InputStreamReader(node.getInputStream(), StandardCharsets.US_ASCII));
        this.out = new OutputStreamWriter(node.getOutputStream(), StandardCharsets.US_ASCII);
        this.pixelFile = pixelFile;
    }

    /** The engine, or null (with the reason on stderr) when Node.js or the package is missing. */
    static SkiaEngine start(SideBySide.Shapes s) {
        String modules = System.getProperty("wyr.bench.skia.modules"), script = System.getProperty("wyr.bench.skia.script");
        if (modules == null || script == null || !new File(modules, "@napi-rs/canvas").isDirectory()) {
            System.err.println("Skia: no @napi-rs/canvas (set -Dwyr.bench.skia.modules and -Dwyr.bench.skia.script); left out");
            return null;
        }
        try {
            ProcessBuilder pb = new ProcessBuilder("node", script).redirectError(ProcessBuilder.Redirect.INHERIT);
            pb.environment().put("NODE_PATH", modules);
            File pixels = File.createTempFile("skia-canvas", ".rgba");
            pixels.deleteOnExit();
            SkiaEngine e = new SkiaEngine(pb.start(), pixels);
            e.send(json(s));
            String ready = e.in.readLine();
            if (!"ready".equals(ready)) throw new IOException("Node.js said " + ready);
            Runtime.getRuntime().addShutdownHook(new Thread(e.node::destroy));
            return e;
        } catch (IOException ex) {
            System.err.println("Skia: " + ex.getMessage() + "; left out");
            return null;
        }
    }

    private static String json(SideBySide.Shapes s) {
        return String.format(java.util.Locale.ROOT,
                "{\"size\":%d,\"points\":%d,\"background\":%d,\"fullFill\":%d,\"translucentFill\":%d,\"blendFill\":%d,"
                        + "\"strokeWidth\":%s,\"dash\":%s,\"extraAlpha\":%s,\"clip\":[%s,%s,%s],"
                        + "\"tri\":%s,\"circ\":%s,\"rect\":%s,\"line\":%s}",
                SideBySide.SIZE, SideBySide.POINTS, SideBySide.BACKGROUND, SideBySide.FULL_FILL,
                SideBySide.TRANSLUCENT_FILL, SideBySide.BLEND_FILL, SideBySide.STROKE_WIDTH,
                Arrays.toString(SideBySide.DASH), SideBySide.EXTRA_ALPHA, SideBySide.CLIP_CX, SideBySide.CLIP_CY,
                SideBySide.CLIP_R, Arrays.toString(s.tri), Arrays.toString(s.circ), Arrays.toString(s.rect),
                Arrays.toString(s.line));
    }

    private String ask(String line) {
        try {
            send(line);
            String reply = in.readLine();
            if (reply == null) throw new IOException("Node.js ended");
            return reply;
        } catch (IOException ex) {
            throw new UncheckedIOException(ex);
        }
    }

    private void send(String line) throws IOException {
        out.write(line);
        out.write('\n');
        out.flush();
    }

    void quit() {
        try {
            send("quit");
            node.waitFor();
        } catch (IOException | InterruptedException ex) {
            node.destroy();
        }
    }

    public String name() { return "Skia"; }

    public long draw(int scene) { return Long.parseLong(ask("draw " + scene)); }

    /** 0x??RRGGBB; the canvas stays opaque, so its straight bytes are the premultiplied ones. */
    public int[] pixels() {
        ask("pixels " + pixelFile.getAbsolutePath());
        try {
            byte[] rgba = Files.readAllBytes(pixelFile.toPath());
            int[] p = new int[SideBySide.SIZE * SideBySide.SIZE];
            for (int i = 0; i < p.length; i++) {
                p[i] = 0xFF000000 | (rgba[4 * i] & 0xFF) << 16 | (rgba[4 * i + 1] & 0xFF) << 8 | (rgba[4 * i + 2] & 0xFF);
            }
            return p;
        } catch (IOException ex) {
            throw new UncheckedIOException(ex);
        }
    }
}
