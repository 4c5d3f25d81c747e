// Keeps the platform layer library non-empty while it grows.
