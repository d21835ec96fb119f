package com.brenk.internal.win32;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import org.junit.jupiter.api.Test;

/** Both natives bind; on Linux the system stand-in has no visual-styles library. */
class ThemeTest {
    @Test
    void bothNativesAreStaticNativeMethods() throws Exception {
        Method activate = Theme.class.getDeclaredMethod("activeTheming", boolean.class, int[].class);
        Method deactivate = Theme.class.getDeclaredMethod("deactiveTheming", int.class, int.class);
        for (Method m : new Method[] {activate, deactivate}) {
            assertTrue(Modifier.isStatic(m.getModifiers()) && Modifier.isNative(m.getModifiers()), m.getName());
            assertEquals(boolean.class, m.getReturnType());
        }
    }

    @Test
    void withoutUxThemeActivationFailsAndLeavesHandlesAlone() {
        for (boolean unicode : new boolean[] {true, false}) {
            int[] handles = {7, 8};
            assertFalse(Theme.activeTheming(unicode, handles));
            assertArrayEquals(new int[] {7, 8}, handles);
        }
        assertFalse(Theme.activeTheming(true, null));
        assertFalse(Theme.activeTheming(true, new int[0]));
    }

    @Test
    void deactivationOfNothingSucceeds() {
        assertTrue(Theme.deactiveTheming(0, 0));
        assertTrue(Theme.deactiveTheming(0, 5));
        // Cells never issued are ignored, not freed.
        assertTrue(Theme.deactiveTheming(1, 2));
        assertTrue(Theme.deactiveTheming(-1, Integer.MAX_VALUE));
        assertTrue(Theme.deactiveTheming(0x12345678, 0x12345679));
    }
}
