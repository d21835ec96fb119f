import com.brenk.wyr.Gradients;
import com.brenk.wyr.Hints;
import com.brenk.wyr.Pens;
import com.brenk.wyr.internal.WYR;
import com.brenk.wyr.platform.MemoryDC;

import java.awt.image.BufferedImage;
import java.io.File;
import javax.imageio.ImageIO;

public class FirstPicture {
    public static void main(String[] args) throws Exception {
        int w = 320, h = 200;
        int buffer = WYR.createDataBuffer(w, h, 0xFFFFFFFF);   // white, no pixel memory yet
        int image = WYR.createNativeImage(buffer);
        int g = WYR.createGraphics(image);
        WYR.setHint(g, Hints.ANTIALIAS, Hints.ON);

        WYR.setGradient(g, Gradients.LINEAR, Gradients.PAD, new double[] {20, 0, 300, 0, 0, 0},
                new int[] {0, 255}, new int[] {0xFF2060C0, 0xFFE04080}, null);
        WYR.fillRoundRect(g, 20, 20, 280, 160, 40, 40);
        WYR.setPaint(g, 0xC0FFFFFF);
        WYR.setStroke(g, 6f, Pens.CAP_ROUND, Pens.JOIN_ROUND, 10f, null, 0f);
        WYR.drawOval(g, 110, 50, 100, 100);

        try (MemoryDC dc = new MemoryDC(w, h)) {                // where a window would be
            WYR.SetDIBitsToDevice(dc.hdc, image, 0, 0, w, h, 0, 0);
            BufferedImage png = new BufferedImage(w, h, BufferedImage.TYPE_INT_RGB);
            png.setRGB(0, 0, w, h, dc.pixels(), 0, w);
            ImageIO.write(png, "png", new File(args.length > 0 ? args[0] : "first.png"));
        }
        WYR.deleteGraphics(g);
        WYR.deleteNativeImage(image);
        WYR.deleteDataBuffer(buffer);
    }
}
