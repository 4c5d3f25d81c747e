// Keeps the reports layer library non-empty while it grows.
