package com.brenk.wyr;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.brenk.wyr.internal.WYR;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.Test;

/** Every native method binds and treats zero handles and null arrays as nothing to do. */
class NativeBindingTest {
    private static Object zeroOf(Class<?> t) {
        if (t == int.class) return 0;
        if (t == long.class) return 0L;
        if (t == double.class) return 0.0;
        if (t == float.class) return 0.0f;
        if (t == boolean.class) return false;
        if (t == byte.class) return (byte) 0;
        if (t == short.class) return (short) 0;
        return null; // arrays
    }

    @Test
    void everyNativeBindsAndAcceptsZeroHandlesAndNullArrays() throws Exception {
        List<String> called = new ArrayList<>();
        for (Method m : WYR.class.getDeclaredMethods()) {
            if (!Modifier.isNative(m.getModifiers())) continue;
            Class<?>[] types = m.getParameterTypes();
            Object[] args = new Object[types.length];
            for (int i = 0; i < types.length; i++) args[i] = zeroOf(types[i]);
            Object result = m.invoke(null, args);
            if (m.getName().equals("createDataBuffer")) {
                WYR.deleteDataBuffer((Integer) result); // an empty buffer is a valid buffer
            } else if (m.getReturnType() == int.class) {
                assertEquals(0, result, m.getName() + " with zero arguments returns no handle");
            }
            called.add(m.getName());
        }
        assertEquals(54, called.size());
    }

    @Test
    void performanceCounterRuns() {
        assertTrue(WYR.queryPerformanceFrequency() > 0);
        long a = WYR.queryPerformanceCounter();
        long b = WYR.queryPerformanceCounter();
        assertTrue(a > 0 && b >= a);
    }
}
