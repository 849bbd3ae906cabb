// Intentionally empty: the translation unit of a module with no code of its own yet.
