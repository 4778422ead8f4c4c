// The hosts (desktop window, headless runner) live beside main.cpp.
