"""The Homebrew stand-in behind tests/fakebrew/brew."""
