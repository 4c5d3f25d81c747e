// Keeps the driver layer library non-empty while it grows.
