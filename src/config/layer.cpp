// Keeps the config layer library non-empty while it grows.
