// Keeps the scan layer library non-empty while it grows.
