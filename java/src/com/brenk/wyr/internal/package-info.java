/**
 * The renderer's entry points ({@link com.brenk.wyr.internal.WYR}) and the
 * loader that finds, loads and checks the libraries
 * ({@link com.brenk.wyr.internal.NativeLoader}).
 */
package com.brenk.wyr.internal;
