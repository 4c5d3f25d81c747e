// Keeps the netmail layer library non-empty while it grows.
