"""What one invocation works with: its arguments, output, state, scenarios and platform."""

from .catalogue import Catalogue, Platform
from .errors import Exit
from .state import StateStore
from .terminal import Output


class Args:
    """Homebrew-style arguments: flags anywhere, --key=value, combined short flags, names."""

    def __init__(self, args, value_flags=()):
        self.raw = list(args)
        self.named = []
        self.flags = set()
        self.values = {}
        index = 0
        while index < len(args):
            arg = args[index]
            if arg == "--":
                self.named += args[index + 1:]
                break
            if arg.startswith("--") and "=" in arg:
                key, value = arg.split("=", 1)
                self.flags.add(key)
                self.values[key] = value
            elif arg in value_flags and index + 1 < len(args):
                self.flags.add(arg)
                self.values[arg] = args[index + 1]
                index += 1
            elif arg.startswith("--"):
                self.flags.add(arg)
            elif arg.startswith("-") and len(arg) > 1:
                for letter in arg[1:]:
                    self.flags.add("-" + letter)
            else:
                self.named.append(arg)
            index += 1

    def has(self, *names):
        return any(name in self.flags for name in names)

    def value(self, *names):
        for name in names:
            if name in self.values:
                return self.values[name]
        return None

    @property
    def formula_only(self):
        return self.has("--formula", "--formulae")

    @property
    def cask_only(self):
        return self.has("--cask", "--casks")


class Context:
    def __init__(self, argv, env, scenarios):
        self.argv = list(argv)
        self.env = env
        self.out = Output(env)
        self.platform = Platform(env)
        self.store = StateStore(env.get("FAKEBREW_STATE", ""))
        self.scenarios = scenarios
        self.failed = False
        self.cache = {}  # per-invocation values shared by the phases of one command

    @property
    def options(self):
        return self.scenarios.options

    def catalogue(self, document=None):
        return Catalogue(document if document is not None else self.store.read(),
                         self.scenarios.overlay)

    def ofail(self, message):
        """Homebrew's ofail: report an error, go on, and exit 1 at the end."""
        self.out.onoe(message)
        self.failed = True

    def odie(self, message):
        self.out.onoe(message)
        raise Exit(1)

    def usage_error(self, message):
        self.odie(f"Invalid usage: {message}")
