package com.brenk.wyr.demo.panels;

import com.brenk.wyr.demo.Canvas;
import com.brenk.wyr.demo.Panel;
import com.brenk.wyr.demo.Path;
import com.brenk.wyr.internal.WYR;

/** Images drawn along lines: straight lines, a polyline with joins, a dashed curve, a clip; nearest beside bilinear. */
public final class LinePatterns implements Panel {
    @Override public String name() { return "line-patterns"; }
    @Override public String title() { return "Line patterns: nearest (left) and bilinear (right), joins, dashes, clip"; }

    /** A 16 x 8 rope: two twisted strands with soft, transparent edges. */
    static int[] rope(int w, int h) {
        int[] px = new int[w * h];
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                double d = Math.abs(y + 0.5 - h / 2.0) / (h / 2.0);
                int a = (int) Math.round(255 * Math.max(0, Math.min(1, (1 - d) * 2.2)));
                boolean strand = ((x + (y * w) / (2 * h)) % w) < w / 2;
                int r = strand ? 0xC8 : 0x7A, g = strand ? 0x8A : 0x4E, b = strand ? 0x3C : 0x22;
                px[y * w + x] = a << 24 | r << 16 | g << 8 | b;
            }
        }
        return px;
    }

    /** 12 x 6 arrows pointing along the line. */
    static int[] arrows(int w, int h) {
        int[] px = new int[w * h];
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                int dy = Math.abs(2 * y + 1 - h);
                boolean on = x >= dy / 2 && x < dy / 2 + 5;
                px[y * w + x] = on ? 0xFF1F5FBF : 0;
            }
        }
        return px;
    }

    @Override
    public void draw(Canvas c) {
        int rope = SourceImages.nativeImage(rope(16, 8), 16, 8);
        int arrows = SourceImages.nativeImage(arrows(12, 6), 12, 6);
        for (int side = 0; side < 2; side++) {
            int ox = side * 240;
            WYR.setHintValue(c.g, 0xF800, side == 0 ? 0 : 1);
            WYR.setLinePattern(c.g, rope, 0, 0, 0);
            c.pen(1f);
            WYR.drawLine(c.g, ox + 16, 20, ox + 220, 20);
            WYR.drawLine(c.g, ox + 16, 40, ox + 220, 70);
            WYR.drawLine(c.g, ox + 30, 90, ox + 30, 160);
            c.drawPolyline(new int[] {ox + 60, ox + 100, ox + 130, ox + 180, ox + 220},
                    new int[] {160, 95, 150, 92, 162});
            WYR.setLinePattern(c.g, arrows, 0, 0, 0);
            c.pen(1f, Canvas.CAP_BUTT, Canvas.JOIN_MITER, new float[] {40, 12}, 0f);
            c.stroke(new Path().moveTo(ox + 20, 240).curveTo(ox + 60, 165, ox + 160, 265, ox + 220, 175));
            c.pen(1f);
            WYR.setLinePattern(c.g, rope, 0, 0, 0);
            c.clipRect(ox + 60, 256, ox + 180, 298);
            c.paint(0xFFE8E8E8);
            WYR.fillRect(c.g, ox + 60, 256, 120, 42);
            WYR.setLinePattern(c.g, rope, 0, 0, 0);
            WYR.drawOval(c.g, ox + 40, 250, 160, 54);
            c.noClip();
            c.paint(0xFF000000);
            c.label(ox + 16, 314, side == 0 ? "nearest (hint 0)" : "bilinear (hint 1)");
        }
        SourceImages.delete(rope);
        SourceImages.delete(arrows);
    }
}
