// Keeps the common layer library non-empty while it grows.
